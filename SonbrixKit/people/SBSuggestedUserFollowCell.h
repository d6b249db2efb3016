#pragma once

#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/ui/lists/CollectionViewCell.h"

#include <memory>

class SBSuggestedUserToFollowViewModel;

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

// One artist of the suggested artists strip: the picture in a 60-point circle over the
// name, read as one element named after the artist. Main thread.
class SBSuggestedUserFollowCell : public platform::ui::CollectionViewCell {
 public:
  static inline const QString reuseIdentifier = QStringLiteral("SBSuggestedUserFollowCellID");
  static constexpr double pictureSide = 60;

  SBSuggestedUserFollowCell();

  const std::shared_ptr<SBSuggestedUserToFollowViewModel>& viewModel() const { return viewModel_; }
  void setViewModel(std::shared_ptr<SBSuggestedUserToFollowViewModel> viewModel);

  platform::ui::ImageView& userProfileImageView() const { return *userProfileImageView_; }
  platform::ui::Label& usernameLabel() const { return *usernameLabel_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<SBSuggestedUserToFollowViewModel> viewModel_;
  std::shared_ptr<platform::ui::ImageView> userProfileImageView_;
  std::shared_ptr<platform::ui::Label> usernameLabel_;
  SBImageViewLoading pictureLoading_;
};
