#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <memory>

class SBFeedImageView;
namespace platform::ui {
class ActivityIndicatorView;
class Button;
}  // namespace platform::ui

// The profile editing screen's photo row: the picture in a 50-point circle with a
// small edit icon at its upper right, "Edit" or the user name under it, a spinner
// over it while a picture uploads, and an invisible button over the whole that the
// screen binds. Main thread.
class SBUserProfileEditPhotoCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBUserEditPhotoCellIdentifier");
  explicit SBUserProfileEditPhotoCell(const QString& reuseIdentifier);

  SBFeedImageView& userProfileImageView() const { return *imageView_; }
  platform::ui::Label& editPhotoLabel() const { return *label_; }
  platform::ui::ImageView& editPhotoIconImageView() const { return *icon_; }
  platform::ui::ActivityIndicatorView& activityIndicator() const { return *spinner_; }
  platform::ui::Button& editPhotoButton() const { return *button_; }
  platform::ui::View& lineLayer() const { return *line_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<SBFeedImageView> imageView_;
  std::shared_ptr<platform::ui::Label> label_;
  std::shared_ptr<platform::ui::ImageView> icon_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> spinner_;
  std::shared_ptr<platform::ui::Button> button_;
  std::shared_ptr<platform::ui::View> line_;
};
