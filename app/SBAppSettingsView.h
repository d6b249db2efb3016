#pragma once

#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <memory>

// The information screen's view: the grouped list, and under it the version view
// with the app's icon, name and build line.
class SBAppSettingsView : public platform::ui::View {
 public:
  SBAppSettingsView();

  void awakeFromNib();
  void layoutSubviews() override;

  platform::ui::TableView& settingsTableView() const { return *settingsTableView_; }
  platform::ui::View& versionView() const { return *versionView_; }
  platform::ui::Label& appTitleLabel() const { return *appTitleLabel_; }
  platform::ui::Label& appSubTitleLabel() const { return *appSubTitleLabel_; }
  platform::ui::ImageView& appIconImageView() const { return *appIconImageView_; }

 private:
  std::shared_ptr<platform::ui::TableView> settingsTableView_;
  std::shared_ptr<platform::ui::View> versionView_;
  std::shared_ptr<platform::ui::Label> appTitleLabel_;
  std::shared_ptr<platform::ui::Label> appSubTitleLabel_;
  std::shared_ptr<platform::ui::ImageView> appIconImageView_;
};
