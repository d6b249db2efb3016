/*
 * Shows one post as a page: a dimmed thumbnail behind a square player, with a bar below holding
 * the owner's picture, name and the Collab button. setViewModel derives a separate owner view
 * model from the post, lays the cell out, then feeds the player, the backdrop and the owner's
 * parts. Taps go back out through commands of the two view models. The list drives playback
 * through startToPlay, pausePlayer and endDisplaying.
 */
#include "SonbrixKit/activity/SBCollabItemCell.h"

#include "SonbrixKit/activity/SBCollabText.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBMediaViewModel.h"
#include "SonbrixKit/feed/SBPlayer.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/widgets/SBFeedImageView.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ShapeLayer.h"

#include <QPainterPath>

using namespace platform::ui;

namespace {
constexpr double pictureSide = 36;
constexpr double margin = 12;
// Reserved at the bottom of the cell; the player's size is worked out from the height that
// remains.
constexpr double bottomBarHeight = 56;
constexpr QSizeF collabButtonSize{88, 34};

// The owner's picture shows through a circle of the picture's size.
std::shared_ptr<ShapeLayer> circleMask() {
  auto mask = std::make_shared<ShapeLayer>();
  mask->setBounds({0, 0, pictureSide, pictureSide});
  mask->setPosition({pictureSide / 2, pictureSide / 2});
  QPainterPath oval;
  // The oval is inset by 1 point on each side, so it is 34 points across within the 36-point
  // picture.
  oval.addEllipse(QRectF(1, 1, pictureSide - 2, pictureSide - 2));
  mask->setPath(oval);
  mask->setStrokeColor(Qt::black);
  // A mask works by opacity: the picture shows where the shape is opaque, so it must be filled,
  // while the colour itself does not matter.
  mask->setFillColor(Qt::black);
  return mask;
}
}  // namespace

// profilePicture_ is built on *profileImageView_, so the view must be created first. C++
// initialises members in the order the class declares them, not in the order of this list.
SBCollabItemCell::SBCollabItemCell(const QString& reuseIdentifier)
    : CollectionViewCell(reuseIdentifier),
      backgroundImageView_(std::make_shared<SBFeedImageView>()),
      profileImageView_(std::make_shared<ImageView>()),
      profileLabel_(std::make_shared<Label>()),
      playerView_(std::make_shared<SBPlayer>()),
      collabButton_(std::make_shared<Button>()),
      profilePicture_(*profileImageView_) {
  setBackgroundColor(Qt::black);
  contentView().setBackgroundColor(Qt::black);
  // At this opacity over the black content view the thumbnail becomes a dark backdrop that leaves
  // the white name readable.
  backgroundImageView_->setAlpha(0.2);
  backgroundImageView_->setClipsToBounds(true);
  backgroundImageView_->displayImageView().setContentMode(ContentMode::ScaleAspectFill);

  profileImageView_->setClipsToBounds(true);
  profileImageView_->layer().setBorderColor(Qt::white);
  profileImageView_->layer().setBorderWidth(1);
  // The picture and the name both carry a tap recogniser, so both are switched to receive touches.
  profileImageView_->setUserInteractionEnabled(true);
  profileImageView_->setContentMode(ContentMode::ScaleAspectFill);
  // The border is drawn outside the mask; the corner radius rounds it with the picture.
  profileImageView_->layer().setCornerRadius(pictureSide / 2);
  profileImageView_->layer().setMask(circleMask());
  profileLabel_->setUserInteractionEnabled(true);
  profileLabel_->setFont(boldSBFeedFontWithSize(14));
  profileLabel_->setTextColor(Qt::white);
  // Picture and label share one handler, which receives the tapped view so that the command knows
  // where the tap came from.
  profileImageView_->addGestureRecognizer(
      std::make_shared<TapGestureRecognizer>([this](GestureRecognizer& tap) { ownerTapped(*tap.view()); }));
  profileLabel_->addGestureRecognizer(
      std::make_shared<TapGestureRecognizer>([this](GestureRecognizer& tap) { ownerTapped(*tap.view()); }));

  collabButton_->setBackgroundColor(QColor(241, 231, 0));
  collabButton_->layer().setCornerRadius(4);
  collabButton_->titleLabel().setFont(mediumSBFeedFontWithSize(16));
  collabButton_->setTitleColor(Qt::black);
  collabButton_->setTitle(sbCollabText("Collab"));
  collabButton_->addAction(TouchUpInside, [this](Control&) { collabButtonPressed(); });

  playerView_->setIsAccessibilityElement(true);
  playerView_->setAccessibilityLabel(sbCollabText("Video, double tap to play and pause"));

  // Later subviews lie above earlier ones, so the backdrop must come first.
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{
           backgroundImageView_, playerView_, profileImageView_, profileLabel_, collabButton_}) {
    contentView().addSubview(view);
  }
}

QVariant SBCollabItemCell::viewModel() const {
  return QVariant::fromValue(std::shared_ptr<SBBaseViewModel>(viewModel_));
}

void SBCollabItemCell::setViewModel(const QVariant& viewModel) {
  viewModel_ = std::dynamic_pointer_cast<SBFeedPostViewModel>(viewModel.value<std::shared_ptr<SBBaseViewModel>>());
  // Without a post the method stops here; owner_ and the views keep their earlier state, while the
  // Collab button does nothing because viewModel_ is null.
  if (!viewModel_) return;
  const auto post = viewModel_->postModel();
  // The owner is built from the post's media record, which must exist because it is dereferenced
  // here.
  owner_ = std::make_shared<SBUserViewModel>(SBUserModel::fromMediaPost(*post->mediaPost(), post->sessionModel()),
                                             viewModel_->viewManager());
  // Forces the layout now instead of at the next pass, so the player has its frame before it
  // receives the media.
  setNeedsLayout();
  layoutIfNeeded();
  playerView_->setViewModel(viewModel_->mediaViewModel());
  backgroundImageView_->setOptimalSize({thumbnailPixels, thumbnailPixels});
  backgroundImageView_->loadImageAtURL(viewModel_->mediaViewModel()->thumbnailURL());
  showOwner();
}

void SBCollabItemCell::showOwner() {
  profileLabel_->setAccessibilityLabel(sbCollabText("Profile"));
  // The name shows with the page; later changes of it follow.
  profileLabel_->setText(owner_->username());
  profileLabel_->setAccessibilityValue(owner_->username());
  // Names are delivered on the main scheduler because the handler changes a label. Each bind
  // stores a new subscription in place of the previous owner's.
  ownerName_ =
      owner_->usernameSignal().deliverOn(SBModelSchedulers::main()).subscribeNext([this](const QVariant& name) {
        profileLabel_->setText(name.toString());
        profileLabel_->setAccessibilityValue(name.toString());
      });
  // The owner's default picture is the placeholder for the profile picture.
  const platform::image::Image placeholder = sb_ImageNamed(owner_->defaultProfilePictureName());
  profilePicture_.loadImageAtURL(owner_->profilePictureURL(), {placeholder, placeholder, nullptr, {}});
}

void SBCollabItemCell::ownerTapped(View& sender) {
  // A tap can arrive before a post has been set, when there is no owner yet.
  if (!owner_) return;
  if (const auto open = owner_->selectCommand()) open->execute(QVariant::fromValue(sender.shared_from_this()));
}

void SBCollabItemCell::collabButtonPressed() {
  // The button goes along as the command's argument, so the receiver knows which view was pressed.
  if (viewModel_) viewModel_->collabCommand().execute(QVariant::fromValue(std::shared_ptr<View>(collabButton_)));
}

void SBCollabItemCell::endDisplaying() { playerView_->endDisplaying(); }

void SBCollabItemCell::startToPlay() {
  // The check matters because pausePlayer makes the same call to stop; without it, a second start
  // would stop a playing video.
  if (!playerView_->isPlaying()) playerView_->startToPlay();
}

void SBCollabItemCell::pausePlayer() {
  // Pausing relies on startToPlay working as a toggle, so it is called just while the player is
  // playing.
  if (playerView_->isPlaying()) playerView_->startToPlay();
}

void SBCollabItemCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  const QRectF bounds = contentView().bounds();
  backgroundImageView_->setFrame(bounds);
  // The player is the largest square that fits above the bar. In a 400 by 356 cell the side is
  // min(400, 300) = 300, and the left edge is 50. The lower limit of 0 covers cells shorter than
  // the bar.
  const double side = std::max(0.0, std::min(bounds.width(), bounds.height() - bottomBarHeight));
  playerView_->setFrame({(bounds.width() - side) / 2, 0, side, side});
  const double barTop = bounds.height() - bottomBarHeight;
  // Centred in the bar: (56 - 36) / 2 puts the picture 10 points below its top.
  profileImageView_->setFrame({margin, barTop + (bottomBarHeight - pictureSide) / 2, pictureSide, pictureSide});
  // Placed before the label, whose width is measured from the button's left edge.
  collabButton_->setFrame({bounds.width() - margin - collabButtonSize.width(),
                           barTop + (bottomBarHeight - collabButtonSize.height()) / 2, collabButtonSize.width(),
                           collabButtonSize.height()});
  // The label starts at 12 + 36 + 8 = 56. In a cell 375 wide the button begins at 375 - 12 - 88 =
  // 275, which leaves the label 275 - 56 - 8 = 211 points.
  const double labelLeft = margin + pictureSide + 8;
  profileLabel_->setFrame({labelLeft, barTop, collabButton_->frame().left() - labelLeft - 8, bottomBarHeight});
}
