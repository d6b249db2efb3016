/*
 * Shows one post on a screen of its own: the owner's picture and name, a marquee naming the
 * collaborators, and the player below. The view model is handed over at creation and must be there
 * before the view loads, since loading fills the views from it. Layout works from the media's
 * aspect ratio and also reports the height the screen would like to have. The first appearance
 * sets up the marquee and starts playback; from then on the player's state drives the marquee, and
 * leaving the screen stops both.
 */
#include "SonbrixKit/feed/SBFeedPostViewController.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/feed/SBCollaboratorsLine.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBLaidOutView.h"
#include "SonbrixKit/feed/SBMediaViewModel.h"
#include "SonbrixKit/feed/SBPlayer.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "SonbrixKit/social/widgets/SBScrollMarqueeLabel.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

using platform::ui::ImageView;
using platform::ui::Label;

namespace {
constexpr double pictureSize = 32;
constexpr double margin = 8;
// Comes to 48: the picture's 32 with a margin of 8 on each side.
constexpr double nameLeft = margin + pictureSize + margin;
constexpr double nameHeight = 20;
constexpr double lineHeight = 16;
// The picture shown while the owner's loads, and when it cannot.
const QString defaultProfilePictureName = QStringLiteral("FeedProfile");
}  // namespace

std::shared_ptr<SBFeedPostViewController> SBFeedPostViewController::create(
    std::shared_ptr<SBFeedPostViewModel> viewModel) {
  auto screen = std::make_shared<SBFeedPostViewController>();
  screen->viewModel_ = std::move(viewModel);
  return screen;
}

// Gives the media's height, not a size: the frame's width times the multiplier for the post's
// aspect ratio. The frame's own height plays no part.
double SBFeedPostViewController::mediaSize(const SBFeedPostViewModel& viewModel, const QRectF& frame) {
  const auto aspect = static_cast<int>(viewModel.mediaViewModel()->aspectRatio());
  return frame.width() * SBCoreKitConstants::multiplierForAspectRatio(aspect);
}

SBFeedPostViewController::~SBFeedPostViewController() = default;

std::shared_ptr<SBBaseViewModel> SBFeedPostViewController::shownViewModel() const { return viewModel_; }

void SBFeedPostViewController::loadView() {
  // The root view reports its layout through this callback, which is how viewDidLayoutSubviews
  // gets run. The starting frame only holds until the first real layout.
  auto root = std::make_shared<SBLaidOutView>(QRectF(0, 0, 320, 368), [this] { viewDidLayoutSubviews(); });
  root->setBackgroundColor(Qt::white);
  userImageView_ = std::make_shared<ImageView>();
  usernameLabel_ = std::make_shared<Label>();
  marqueeScrollLabel_ = std::make_shared<SBScrollMarqueeLabel>();
  player_ = std::make_shared<SBPlayer>();
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::ui::View>>{userImageView_, usernameLabel_,
                                                                                     marqueeScrollLabel_, player_}) {
    root->addSubview(view);
  }
  setView(std::move(root));
}

void SBFeedPostViewController::viewDidLoad() {
  const SBMediaPost& post = *viewModel_->postModel()->mediaPost();
  const auto placeholder = sb_PNGImageNamed(defaultProfilePictureName);
  userImageView_->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
  // Set straight away, so a post whose owner has no picture address still shows something.
  userImageView_->setImage(placeholder.bitmap());
  // Works on the image view by reference, so it is kept beside it as a member for as long as the
  // screen may be loading.
  userImageLoading_ = std::make_unique<SBImageViewLoading>(*userImageView_);
  if (!post.userProfileImageURL().isEmpty()) {
    userImageLoading_->loadImageAtURL(post.userProfileImageURL(), {placeholder, placeholder, nullptr, {}});
  }
  usernameLabel_->setFont(boldSBFeedFontWithSize(14));
  usernameLabel_->setTextColor(sbFeedBlueColor());
  usernameLabel_->setText(post.username());
  player_->setViewModel(viewModel_->mediaViewModel());
  marqueeScrollLabel_->setGradientColorWhite();
  // The subscription is kept in playing_, and its handler uses `this`, so it must not outlive the
  // screen. Delivery on the main scheduler is needed because the handler drives a view.
  playing_ = player_->isPlayingProperty()
                 .signal()
                 .deliverOn(SBModelSchedulers::main())
                 .subscribeNext([this](const QVariant& playing) {
                   if (playing.toBool()) {
                     marqueeScrollLabel_->startMarqueeAnimation();
                   } else {
                     marqueeScrollLabel_->stopMarqueeAnimation();
                   }
                 });
  isFirstLoad_ = true;
}

void SBFeedPostViewController::viewDidLayoutSubviews() {
  const QRectF bounds = view().bounds();
  const double media = mediaSize(*viewModel_, view().frame());
  // Only the height is asked for; the width stays 0.
  setPreferredContentSize({0, media + headerHeight});
  userImageView_->setFrame({margin, margin, pictureSize, pictureSize});
  // Half of the side, 16, makes the picture round, and clipping to bounds is what cuts the image
  // to that shape.
  userImageView_->layer().setCornerRadius(pictureSize / 2);
  userImageView_->setClipsToBounds(true);
  // The middle of the picture is at 24, and userNameCenterY_ shifts the name from there. The
  // marquee hangs directly below the name, so both move together.
  const double nameCentre = margin + pictureSize / 2 + userNameCenterY_;
  const double width = bounds.width() - nameLeft - margin;
  usernameLabel_->setFrame({nameLeft, nameCentre - nameHeight / 2, width, nameHeight});
  marqueeScrollLabel_->setFrame({nameLeft, nameCentre + nameHeight / 2, width, lineHeight});
  player_->setFrame({0, headerHeight, bounds.width(), media});
}

// The sign of userNameCenterY_ tells which position the name is in: above 0 it is centred,
// otherwise raised to leave room for the marquee. The offset is changed only when the name is in
// the wrong position for this post.
void SBFeedPostViewController::setupMarqueeLabel() {
  const auto others = SBCollaboratorsLine::others(*viewModel_->postModel()->mediaPost());
  if (others.isEmpty()) {
    marqueeScrollLabel_->setAlpha(0);
    marqueeScrollLabel_->setMarqueeText({});
    if (userNameCenterY_ <= 0) userNameCenterY_ = nameCentredOffset;
  } else {
    marqueeScrollLabel_->setAlpha(1);
    marqueeScrollLabel_->setMarqueeAttributedText(SBCollaboratorsLine::text(others));
    if (userNameCenterY_ > 0) userNameCenterY_ = nameRaisedOffset;
  }
  // Marking alone would wait for the next pass; the second call lays out at once, so the name is
  // in place before playback starts.
  view().setNeedsLayout();
  view().layoutIfNeeded();
}

void SBFeedPostViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // viewDidLoad sets the flag and the first appearance clears it, so coming back to the screen
  // does not start the player again.
  if (!isFirstLoad_) return;
  setupMarqueeLabel();
  player_->startToPlay();
  isFirstLoad_ = false;
}

void SBFeedPostViewController::viewWillDisappear(bool animated) {
  // Stopped directly, without waiting for the player's state change to arrive through the
  // scheduler.
  marqueeScrollLabel_->stopMarqueeAnimation();
  player_->endDisplaying();
  ViewController::viewWillDisappear(animated);
}
