#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <memory>

namespace platform::ui {
class ActivityIndicatorView;
}

// A small section title of the profile editing screen ("Username", "Bio") with a
// spinner at its right while that value is saved, and an optional line under it.
// `bottomSpacer` points stay free below the title. Main thread.
class SBUserProfileHeaderCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBUserEditHeaderCellIdentifier");
  explicit SBUserProfileHeaderCell(const QString& reuseIdentifier);

  platform::ui::Label& titleHeaderLabel() const { return *title_; }
  platform::ui::View& lineLayer() const { return *line_; }
  platform::ui::ActivityIndicatorView& activityIndicator() const { return *spinner_; }
  double bottomSpacer() const { return bottomSpacer_; }
  void setBottomSpacer(double spacer) {
    bottomSpacer_ = spacer;
    setNeedsLayout();
  }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> title_;
  std::shared_ptr<platform::ui::View> line_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> spinner_;
  double bottomSpacer_ = 0;
};
