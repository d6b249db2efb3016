#pragma once

#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/lists/CollectionViewCell.h"

#include <memory>

class SBFeedPostViewModel;
class SBPlayer;
class SBUserViewModel;

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

// One recommended artist's page: the post's video over its dimmed thumbnail, the
// artist's picture and name, and a button that follows the artist (and likes the
// post, when it is not liked yet). The button shows whether the artist is followed,
// whatever answer the service gives. Main thread.
class SBRecommendedUserCell : public platform::ui::CollectionViewCell {
 public:
  static inline const QString reuseIdentifier = QStringLiteral("SBRecommendedUserCellID");
  static double heightInFrame(const QRectF&, const QVariant&) { return 110; }

  SBRecommendedUserCell();
  ~SBRecommendedUserCell() override;

  // The page's post and its owner.
  void setViewModel(std::shared_ptr<SBFeedPostViewModel> viewModel, std::shared_ptr<SBUserViewModel> artist);
  const std::shared_ptr<SBFeedPostViewModel>& viewModel() const { return viewModel_; }
  void updateFollowButton(bool following);
  void followButtonPressed();
  void endDisplaying();

  SBPlayer& playerView() const { return *playerView_; }
  platform::ui::Button& followButton() const { return *followButton_; }
  platform::ui::Label& profileLabel() const { return *profileLabel_; }
  platform::ui::ImageView& profileImageView() const { return *profileImageView_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<SBFeedPostViewModel> viewModel_;
  std::shared_ptr<SBUserViewModel> artist_;
  std::shared_ptr<platform::ui::ImageView> backgroundImageView_;
  std::shared_ptr<platform::ui::ImageView> profileImageView_;
  std::shared_ptr<platform::ui::Label> profileLabel_;
  std::shared_ptr<SBPlayer> playerView_;
  std::shared_ptr<platform::ui::Button> followButton_;
  SBImageViewLoading backgroundLoading_;
  SBImageViewLoading pictureLoading_;
  platform::reactive::ScopedDisposable followingBinding_;
};
