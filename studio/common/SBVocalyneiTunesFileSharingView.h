#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/Label.h"

#include <memory>

// The view of the screen listing the audio files put into the shared Documents
// folder: the list, its empty-list message and the instruction panel with "Learn More".
class SBVocalyneiTunesFileSharingView : public platform::ui::View {
 public:
  SBVocalyneiTunesFileSharingView();

  void awakeFromNib();
  void layoutSubviews() override;

  platform::ui::TableView& iTunesFileTableView() const { return *iTunesFileTableView_; }
  platform::ui::View& itunesInstructionView() const { return *itunesInstructionView_; }
  platform::ui::Label& infoLabel() const { return *infoLabel_; }
  platform::ui::Label& iTunesInfoLabel() const { return *iTunesInfoLabel_; }
  platform::ui::Button& learnMoreButton() const { return *learnMoreButton_; }

 private:
  std::shared_ptr<platform::ui::TableView> iTunesFileTableView_;
  std::shared_ptr<platform::ui::View> itunesInstructionView_;
  std::shared_ptr<platform::ui::Label> infoLabel_;
  std::shared_ptr<platform::ui::Label> iTunesInfoLabel_;
  std::shared_ptr<platform::ui::Button> learnMoreButton_;
};
