#pragma once

#include "SonbrixKit/social/lists/SBViewAdapterCell.h"
#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/lists/CollectionViewCell.h"

class SBFeedImageView;
class SBFeedPostViewModel;
class SBPlayer;
class SBUserViewModel;

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

// One page of the pager of open collaborations: the post's video over its dimmed
// thumbnail, the owner's round picture and name (a tap opens the owner's profile),
// and the yellow "Collab" button, which opens the post's collaboration offer. The
// player stops and lets its item go when the page leaves the screen. Main thread.
class SBCollabItemCell : public platform::ui::CollectionViewCell, public SBViewAdapterCell {
 public:
  static QString reuseIdentifier() { return QStringLiteral("SBCollabItemCellID"); }
  static double heightInFrame(const QRectF&, const QVariant&) { return 110; }
  // The pixel size asked of the picture service for the dimmed thumbnail.
  static constexpr double thumbnailPixels = 320;

  explicit SBCollabItemCell(const QString& reuseIdentifier = SBCollabItemCell::reuseIdentifier());

  QVariant viewModel() const override;
  void setViewModel(const QVariant& viewModel) override;
  const std::shared_ptr<SBFeedPostViewModel>& postViewModel() const { return viewModel_; }
  const std::shared_ptr<SBUserViewModel>& ownerViewModel() const { return owner_; }
  void endDisplaying() override;

  void startToPlay();
  void pausePlayer();

  SBFeedImageView& backgroundImageView() const { return *backgroundImageView_; }
  platform::ui::ImageView& profileImageView() const { return *profileImageView_; }
  platform::ui::Label& profileLabel() const { return *profileLabel_; }
  SBPlayer& playerView() const { return *playerView_; }
  platform::ui::Button& collabButton() const { return *collabButton_; }
  void layoutSubviews() override;

 private:
  void showOwner();
  void ownerTapped(platform::ui::View& sender);
  void collabButtonPressed();

  std::shared_ptr<SBFeedImageView> backgroundImageView_;
  std::shared_ptr<platform::ui::ImageView> profileImageView_;
  std::shared_ptr<platform::ui::Label> profileLabel_;
  std::shared_ptr<SBPlayer> playerView_;
  std::shared_ptr<platform::ui::Button> collabButton_;
  SBImageViewLoading profilePicture_;
  std::shared_ptr<SBFeedPostViewModel> viewModel_;
  std::shared_ptr<SBUserViewModel> owner_;
  platform::reactive::ScopedDisposable ownerName_;
};
