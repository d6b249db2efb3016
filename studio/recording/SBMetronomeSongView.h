#pragma once

#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/lists/TableView.h"

#include <memory>

// The metronome and song settings: a three-segment control over three panes in
// one place (the metronome, the guide song, the settings table); the pane shown is
// the one whose alpha is above 0. Main thread only.
class SBMetronomeSongView : public platform::ui::View {
 public:
  enum Mode { metronomeMode = 0, songMode = 1, settingsMode = 2 };

  SBMetronomeSongView();

  // The metronome pane shows first; styles the table and the segments.
  void awakeFromNib();
  void layoutSubviews() override;
  // Selects the segment of `mode` and shows its pane alone (over 0.3 s when
  // animated); nothing when that pane shows already.
  void showViewWithMode(int mode, bool animated);
  platform::ui::View& paneOfMode(int mode) const;

  platform::ui::SegmentedControl& soundRecordOptions() const { return *soundRecordOptions_; }
  platform::ui::View& metronomeContainerView() const { return *metronomeContainerView_; }
  platform::ui::View& songContainerView() const { return *songContainerView_; }
  platform::ui::TableView& settingsTableView() const { return *settingsTableView_; }

 private:
  // Each segment's picture, the selected one's for `mode`.
  void showSegmentImagesForMode(int mode);

  std::shared_ptr<platform::ui::SegmentedControl> soundRecordOptions_;
  std::shared_ptr<platform::ui::View> metronomeContainerView_;
  std::shared_ptr<platform::ui::View> songContainerView_;
  std::shared_ptr<platform::ui::TableView> settingsTableView_;
};
