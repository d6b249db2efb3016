/*
 * Shows one post and its artist, and turns a button press into a follow and, if needed, a like.
 * setViewModel stores the pair, fills the views and subscribes to the artist's follow state;
 * followButtonPressed reads the same pair later. The press does not restyle the button itself: the
 * new look arrives through the subscription and updateFollowButton. The cell must already be owned
 * by a shared_ptr when setViewModel runs with both arguments set, because it calls
 * shared_from_this.
 */
#include "SonbrixKit/people/SBRecommendedUserCell.h"

#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBMediaViewModel.h"
#include "SonbrixKit/feed/SBPlayer.h"
#include "SonbrixKit/people/SBPageFollowButtonLook.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/models/SBModelServices.h"
#include "SonbrixKit/social/widgets/SBCircleMask.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace ui = platform::ui;

namespace {
// Sizes both the mask made once in the constructor and the frame set at each layout; the two must
// agree for the picture to be a full circle.
constexpr double pictureSide = 70;
constexpr QSizeF followButtonSize{150, 40};

}  // namespace

// The loaders are built from dereferenced image views, so the class must keep declaring those
// views before the loaders: members are built in declaration order, whatever the order of this
// list.
SBRecommendedUserCell::SBRecommendedUserCell()
    : CollectionViewCell(reuseIdentifier),
      backgroundImageView_(std::make_shared<ui::ImageView>()),
      profileImageView_(std::make_shared<ui::ImageView>()),
      profileLabel_(std::make_shared<ui::Label>()),
      playerView_(std::make_shared<SBPlayer>()),
      followButton_(std::make_shared<ui::Button>()),
      backgroundLoading_(*backgroundImageView_),
      pictureLoading_(*profileImageView_) {
  setBackgroundColor(Qt::black);
  // At 0.2 over the black cell the thumbnail stays a dim backdrop for the white name.
  backgroundImageView_->setAlpha(0.2);
  backgroundImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  backgroundImageView_->setClipsToBounds(true);
  backgroundLoading_.setOptimalSize(QSizeF(320, 320));
  profileImageView_->setClipsToBounds(true);
  profileImageView_->setUserInteractionEnabled(false);
  profileImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  profileImageView_->layer().setMask(sbCircleMask(pictureSide));
  profileLabel_->setFont(boldSBFeedFontWithSize(16));
  profileLabel_->setTextColor(Qt::white);
  profileLabel_->setTextAlignment(ui::TextAlignment::Center);
  sbStylePageFollowButton(*followButton_);
  // Captures a plain this because shared_from_this cannot be used in a constructor, and a strong
  // pointer held by the cell's own button would keep the cell alive in a cycle.
  followButton_->addAction(ui::TouchUpInside, [this](ui::Control&) { followButtonPressed(); });
  updateFollowButton(false);
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
           backgroundImageView_, playerView_, profileImageView_, profileLabel_, followButton_}) {
    contentView().addSubview(view);
  }
}

SBRecommendedUserCell::~SBRecommendedUserCell() = default;

void SBRecommendedUserCell::setViewModel(std::shared_ptr<SBFeedPostViewModel> viewModel,
                                         std::shared_ptr<SBUserViewModel> artist) {
  viewModel_ = std::move(viewModel);
  artist_ = std::move(artist);
  // The pair is stored before this check, so after a call with either one null a button press does
  // nothing too.
  if (!viewModel_ || !artist_) return;
  profileLabel_->setText(artist_->username());
  SBImageViewLoading::Options picture;
  picture.placeholder = sb_ImageNamed(artist_->defaultProfilePictureName());
  picture.failureImage = picture.placeholder;
  pictureLoading_.loadImageAtURL(artist_->profilePictureURL(), picture);
  if (artist_->profilePictureURL().isEmpty()) profileImageView_->setImage(picture.placeholder.uprightBitmap());
  playerView_->setViewModel(viewModel_->mediaViewModel());
  backgroundLoading_.loadImageAtURL(viewModel_->mediaViewModel()->thumbnailURL());
  // The button shows the follow state as it stands: turned at once by a follow, and
  // back again when the service refuses it.
  const std::weak_ptr<SBRecommendedUserCell> weak = std::static_pointer_cast<SBRecommendedUserCell>(shared_from_this());
  // followingBinding_ holds one subscription, so binding another artist replaces the former one.
  // The weak pointer keeps the cell from owning itself through its own subscription, and values
  // are delivered on the main scheduler because the handler changes a view.
  followingBinding_ = artist_->isFollowingSignal()
                          .deliverOn(SBModelSchedulers::main())
                          .subscribeNext([weak](const QVariant& following) {
                            if (const auto self = weak.lock()) self->updateFollowButton(following.toBool());
                          });
  setNeedsLayout();
}

void SBRecommendedUserCell::updateFollowButton(bool following) { sbShowPageFollowState(*followButton_, following); }

void SBRecommendedUserCell::followButtonPressed() {
  if (!viewModel_ || !artist_) return;
  const auto post = viewModel_->postModel();
  artist_->followPostCommand(post->mediaPost()).execute().subscribe({});
  // The follow has already been sent here; a post that is liked skips just the second request.
  if (post->isLiked()) return;
  if (const auto manager = SBModelServices::sonbrixManager(*post)) {
    manager->postLike(post->mediaPost()).subscribe({});
  }
}

void SBRecommendedUserCell::endDisplaying() { playerView_->endDisplaying(); }

void SBRecommendedUserCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  backgroundImageView_->setFrame(area);
  profileImageView_->setFrame(QRectF((area.width() - pictureSide) / 2, 44, pictureSide, pictureSide));
  profileLabel_->setFrame(QRectF(0, 44 + pictureSide + 6, area.width(), 22));
  const double playerTop = 44 + pictureSide + 36;
  // The player is a square limited by the width or by the height left for the button and bottom
  // margin. On a 320 by 568 page playerTop is 150, so the side is min(320, 308) = 308 and the
  // button starts at 472. On pages up to 260 high the side becomes 0 instead of negative.
  const double playerSide =
      std::max(0.0, std::min(area.width(), area.height() - playerTop - followButtonSize.height() - 70));
  playerView_->setFrame(QRectF((area.width() - playerSide) / 2, playerTop, playerSide, playerSide));
  followButton_->setFrame(QRectF((area.width() - followButtonSize.width()) / 2, playerTop + playerSide + 14,
                                 followButtonSize.width(), followButtonSize.height()));
}
