#pragma once

#include "SonbrixKit/social/lists/SBViewAdapterCell.h"
#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/lists/CollectionViewCell.h"

class SBFeedPostViewModel;
class SBPlayer;
class SBUserViewModel;

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

// One page of the user playlist pager: the post's video over its dimmed thumbnail,
// the owner's round picture and name, and a Follow button that shows the new state at
// once. Without a post (the pager's trailing page) it shows only black. Main thread.
class SBUserPlayListItemCell : public platform::ui::CollectionViewCell, public SBViewAdapterCell {
 public:
  static QString reuseIdentifier() { return QStringLiteral("SBUserPlayListItemCellID"); }
  static double heightInFrame(const QRectF&, const QVariant&) { return 110; }
  // The pixel size asked of the picture service for the dimmed thumbnail.
  static constexpr double thumbnailPixels = 320;

  explicit SBUserPlayListItemCell(const QString& reuseIdentifier = SBUserPlayListItemCell::reuseIdentifier());

  QVariant viewModel() const override;
  // A post's view model fills the page; anything else empties it.
  void setViewModel(const QVariant& viewModel) override;
  const std::shared_ptr<SBFeedPostViewModel>& postViewModel() const { return viewModel_; }
  void updateFollowButton(bool following);
  void followButtonPressed();
  void endDisplaying() override;

  platform::ui::ImageView& backgroundImageView() const { return *backgroundImageView_; }
  platform::ui::ImageView& profileImageView() const { return *profileImageView_; }
  platform::ui::Label& profileLabel() const { return *profileLabel_; }
  SBPlayer& playerView() const { return *playerView_; }
  platform::ui::Button& followButton() const { return *followButton_; }

  void layoutSubviews() override;

 private:
  void showOwner();

  std::shared_ptr<platform::ui::ImageView> backgroundImageView_;
  std::shared_ptr<platform::ui::ImageView> profileImageView_;
  std::shared_ptr<platform::ui::Label> profileLabel_;
  std::shared_ptr<SBPlayer> playerView_;
  std::shared_ptr<platform::ui::Button> followButton_;
  SBImageViewLoading backgroundLoading_;
  SBImageViewLoading pictureLoading_;
  std::shared_ptr<SBFeedPostViewModel> viewModel_;
  std::shared_ptr<SBUserViewModel> owner_;
  platform::reactive::ScopedDisposable followingBinding_;
};
