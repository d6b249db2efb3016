/*
 * Shows one post as a full page: its owner's picture and name, a square player and a follow button
 * over a dimmed thumbnail. setViewModel is the way in: it derives the owner from the post, hands
 * the media to the player, starts both image loads and ties the button to the owner's follow
 * state. A press changes the button at once, and the owner's signal then has the last word.
 * Without a post the parts are hidden and there is no owner.
 */
#include "SonbrixKit/radio/SBUserPlayListItemCell.h"

#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBMediaViewModel.h"
#include "SonbrixKit/feed/SBPlayer.h"
#include "SonbrixKit/people/SBPageFollowButtonLook.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/widgets/SBCircleMask.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/DeviceScreen.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

using namespace platform::ui;

namespace {
// A screen of the smallest phone's height gets the smaller picture and name.
bool smallScreen() {
  const QSizeF screen = DeviceScreen::main().bounds;
  // The longer side is compared, so 320 by 480 and 480 by 320 both count as small.
  return std::max(screen.width(), screen.height()) == 480;
}
double pagePictureSide() { return smallScreen() ? 36 : 70; }
double pageDiscSide() { return smallScreen() ? 32 : 70; }
constexpr double pageTop = 36;
constexpr QSizeF pageFollowButtonSize{150, 40};
}  // namespace

// The two loaders are built from references to the image views, so the class must declare them
// after those views: members are built in order of declaration.
SBUserPlayListItemCell::SBUserPlayListItemCell(const QString& reuseIdentifier)
    : CollectionViewCell(reuseIdentifier),
      backgroundImageView_(std::make_shared<ImageView>()),
      profileImageView_(std::make_shared<ImageView>()),
      profileLabel_(std::make_shared<Label>()),
      playerView_(std::make_shared<SBPlayer>()),
      followButton_(std::make_shared<Button>()),
      backgroundLoading_(*backgroundImageView_),
      pictureLoading_(*profileImageView_) {
  setBackgroundColor(Qt::black);
  // Over the black cell an alpha of 0.2 turns a white pixel (255) into 51, dark enough for the
  // white name to stand out.
  backgroundImageView_->setAlpha(0.2);
  backgroundImageView_->setContentMode(ContentMode::ScaleAspectFill);
  backgroundImageView_->setClipsToBounds(true);
  backgroundLoading_.setOptimalSize({thumbnailPixels, thumbnailPixels});
  profileImageView_->setClipsToBounds(true);
  profileImageView_->layer().setBorderColor(Qt::white);
  profileImageView_->layer().setBorderWidth(1);
  profileImageView_->setUserInteractionEnabled(false);
  profileImageView_->setContentMode(ContentMode::ScaleAspectFill);
  // The border is drawn outside the mask; the corner radius rounds it with the picture.
  profileImageView_->layer().setCornerRadius(pagePictureSide() / 2);
  profileImageView_->layer().setMask(sbCircleMask(pageDiscSide()));
  profileLabel_->setFont(boldSBFeedFontWithSize(smallScreen() ? 14 : 16));
  profileLabel_->setTextColor(Qt::white);
  profileLabel_->setTextAlignment(TextAlignment::Center);
  profileLabel_->setUserInteractionEnabled(true);
  sbStylePageFollowButton(*followButton_);
  // Has to follow sbStylePageFollowButton, so that black wins over any title colour set there.
  followButton_->setTitleColor(Qt::black);
  followButton_->addAction(TouchUpInside, [this](Control&) { followButtonPressed(); });
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{
           backgroundImageView_, playerView_, profileImageView_, profileLabel_, followButton_}) {
    contentView().addSubview(view);
  }
  // Hides the parts until a post arrives; it runs last because it needs the views to exist.
  setViewModel({});
}

QVariant SBUserPlayListItemCell::viewModel() const {
  // Wrapped as the base type because setViewModel reads exactly that type from the variant.
  return QVariant::fromValue(std::shared_ptr<SBBaseViewModel>(viewModel_));
}

void SBUserPlayListItemCell::setViewModel(const QVariant& viewModel) {
  // An empty variant, or a view model of another kind, gives null here and leads to the empty
  // page.
  viewModel_ = std::dynamic_pointer_cast<SBFeedPostViewModel>(viewModel.value<std::shared_ptr<SBBaseViewModel>>());
  for (View* part : std::initializer_list<View*>{backgroundImageView_.get(), playerView_.get(), profileImageView_.get(),
                                                 profileLabel_.get(), followButton_.get()}) {
    part->setHidden(!viewModel_);
  }
  if (!viewModel_) {
    owner_.reset();
    followingBinding_ = {};
    return;
  }
  // The post and its media post must both be present, as they are dereferenced to build the owner.
  const auto post = viewModel_->postModel();
  owner_ = std::make_shared<SBUserViewModel>(SBUserModel::fromMediaPost(*post->mediaPost(), post->sessionModel()),
                                             viewModel_->viewManager());
  setNeedsLayout();
  playerView_->setViewModel(viewModel_->mediaViewModel());
  backgroundLoading_.loadImageAtURL(viewModel_->mediaViewModel()->thumbnailURL());
  showOwner();
  // Set directly, so the button is right before the signal delivers anything.
  updateFollowButton(owner_->isFollowing());
  // A follow the service refuses is put back on the owner, and so on the button.
  const std::weak_ptr<View> weak = weak_from_this();
  // Delivery is moved to the main scheduler because it touches the button. The weak pointer keeps
  // the subscription from holding the cell alive; once the cell is gone, a late value does
  // nothing.
  followingBinding_ =
      owner_->isFollowingSignal().deliverOn(SBModelSchedulers::main()).subscribeNext([weak](const QVariant& following) {
        if (const auto self = std::static_pointer_cast<SBUserPlayListItemCell>(weak.lock()))
          self->updateFollowButton(following.toBool());
      });
}

void SBUserPlayListItemCell::showOwner() {
  profileLabel_->setText(owner_->username());
  SBImageViewLoading::Options picture;
  picture.placeholder = sb_ImageNamed(owner_->defaultProfilePictureName());
  picture.failureImage = picture.placeholder;
  pictureLoading_.loadImageAtURL(owner_->profilePictureURL(), picture);
  // With no picture address the default picture is set here and not left to the loader.
  if (owner_->profilePictureURL().isEmpty()) profileImageView_->setImage(picture.placeholder.uprightBitmap());
}

void SBUserPlayListItemCell::updateFollowButton(bool following) { sbShowPageFollowState(*followButton_, following); }

void SBUserPlayListItemCell::followButtonPressed() {
  if (!viewModel_ || !owner_) return;
  // Read before the follow runs: the owner's state may turn as soon as it starts.
  const bool following = owner_->isFollowing();
  owner_->followPostCommand(viewModel_->postModel()->mediaPost())
      .execute(QVariant::fromValue(std::shared_ptr<View>(followButton_)))
      .subscribe({});
  // Uses the value read before the command ran. If the owner has already turned from false to
  // true, negating a fresh read would show "not following".
  updateFollowButton(!following);
}

// Only the player is told; the pictures and the follow binding stay as they are.
void SBUserPlayListItemCell::endDisplaying() { playerView_->endDisplaying(); }

void SBUserPlayListItemCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  const double picture = pagePictureSide();
  backgroundImageView_->setFrame(area);
  profileImageView_->setFrame({(area.width() - picture) / 2, pageTop, picture, picture});
  profileLabel_->setFrame({0, pageTop + picture + 6, area.width(), 22});
  const double playerTop = pageTop + picture + 36;
  // The side is the width or the height left over, whichever is smaller; 70 covers the gap of 14
  // above the button and 56 below it. In an area of 320 by 568 with a picture of 70, playerTop is
  // 142 and the side is min(320, 316) = 316. In a very low area the remainder is negative and max
  // makes the side 0.
  const double playerSide =
      std::max(0.0, std::min(area.width(), area.height() - playerTop - pageFollowButtonSize.height() - 70));
  playerView_->setFrame({(area.width() - playerSide) / 2, playerTop, playerSide, playerSide});
  followButton_->setFrame({(area.width() - pageFollowButtonSize.width()) / 2, playerTop + playerSide + 14,
                           pageFollowButtonSize.width(), pageFollowButtonSize.height()});
}
