/*
 * Builds the whole view tree of the player screen once, in the constructor, and from then on only
 * places it. The views sit in three groups: an overlay container covering the video, a transport
 * container under it, and the list with its spinner and empty message directly in this view.
 * Texts, selected states and visibility are left to whoever holds the accessors. Each layout pass
 * recomputes every frame from the bounds, so a frame set from outside lasts only until the next
 * pass.
 */
#include "SonbrixKit/radio/SBFeaturedPostListPlayerView.h"

#include "SonbrixKit/radio/SBFeaturedPostMediaPlayerView.h"
#include "SonbrixKit/radio/SBRadioLook.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"

using namespace platform::ui;

namespace {
// Shared by the constructor, which cuts the round shape, and layoutSubviews, which places the
// buttons, so shape and frame keep the same size.
constexpr double discSide = 32;

std::shared_ptr<Label> centredLabel(const platform::ui::Font& font, const QColor& colour) {
  auto label = std::make_shared<Label>();
  label->setTextAlignment(TextAlignment::Center);
  label->setFont(font);
  label->setTextColor(colour);
  return label;
}

// The key is localized here, so callers pass the untranslated text. The picture is the one for the
// normal state; like and play get a second one in the constructor.
std::shared_ptr<Button> pictureButton(const char* picture, const QString& accessibilityKey) {
  auto button = std::make_shared<Button>();
  button->setImage(sb_ImageNamed(QString::fromUtf8(picture)).uprightBitmap());
  button->setAccessibilityLabel(SBRadioLook::localized(accessibilityKey));
  return button;
}
}  // namespace

SBFeaturedPostListPlayerView::SBFeaturedPostListPlayerView(const QRectF& frame)
    : View(frame),
      mediaPlayerView_(std::make_shared<SBFeaturedPostMediaPlayerView>()),
      playerOverlayControlsView_(std::make_shared<View>()),
      timeSlider_(std::make_shared<Slider>()),
      currentTimeLabel_(centredLabel(mediumSBFeedFontWithSize(12), Qt::white)),
      remainingTimeLabel_(centredLabel(mediumSBFeedFontWithSize(12), Qt::white)),
      likeButton_(pictureButton("RadioLike.png", QStringLiteral("Like"))),
      moreButton_(pictureButton("RadioMore.png", QStringLiteral("More Options"))),
      collabButton_(std::make_shared<Button>()),
      artistLabel_(centredLabel(boldSBFeedFontWithSize(12), sbFeedBlueColor())),
      titleLabel_(centredLabel(mediumSBFeedFontWithSize(14), Qt::white)),
      playerControlsView_(std::make_shared<View>()),
      backButton_(pictureButton("RadioPrevious.png", QStringLiteral("Previous"))),
      playButton_(pictureButton("RadioPlay.png", QStringLiteral("Play"))),
      nextButton_(pictureButton("RadioNext.png", QStringLiteral("Next"))),
      menuCloseButton_(pictureButton("MenuClose.png", QStringLiteral("Close"))),
      playerListTableView_(std::make_shared<TableView>()),
      loadingView_(std::make_shared<ActivityIndicatorView>(QRectF(0, 0, 37, 37))),
      playbackMessageLabel_(centredLabel(mediumSBFeedFontWithSize(14), Qt::white)),
      emptyListLabel_(centredLabel(mediumSBFeedFontWithSize(14), sbFeedGrayColor())) {
  setBackgroundColor(Qt::black);
  playerListTableView_->setBackgroundColor(QColor(10, 10, 10));
  playerListTableView_->setSeparatorColor(sbTextColor());
  playerControlsView_->setBackgroundColor(sbFeedDarkBackgroundColor());
  // Hidden from the start; the owner reveals it through collabButton().
  collabButton_->setHidden(true);
  // Replaces the picture that pictureButton gave it with a white one.
  menuCloseButton_->setImage(SBRadioLook::whitePicture(QStringLiteral("MenuClose"), QStringLiteral("png")));
  // The range is 0 to 1, so a position in seconds has to be scaled before it is set here.
  timeSlider_->setMinimumValue(0);
  timeSlider_->setMaximumValue(1);
  timeSlider_->setValue(0);
  timeSlider_->setMinimumTrackTintColor(sbFeedRedColor());
  timeSlider_->setMaximumTrackTintColor(Qt::white);
  timeSlider_->setThumbImage(sb_ImageNamed(QStringLiteral("SliderThumb.png")).uprightBitmap());
  // With a picture for the selected state, the owner switches between like and liked, or play and
  // pause, by changing the button's selected state alone.
  likeButton_->setImage(sb_ImageNamed(QStringLiteral("RadioLiked.png")).uprightBitmap(), StateSelected);
  playButton_->setImage(sb_ImageNamed(QStringLiteral("RadioPause.png")).uprightBitmap(), StateSelected);
  // The frame is set before the cut so that the button already has its final 32 by 32 size; the
  // point passed is the middle of that square, (16, 16).
  for (Button* disc : {backButton_.get(), nextButton_.get()}) {
    disc->setBackgroundColor(QColor(0, 0, 0, 128));
    disc->setFrame({0, 0, discSide, discSide});
    SBRadioLook::cutToDisc(*disc, discSide, {discSide / 2, discSide / 2});
  }
  collabButton_->setBackgroundColor(QColor(241, 231, 0));
  collabButton_->layer().setCornerRadius(4);
  collabButton_->titleLabel().setFont(mediumSBFeedFontWithSize(14));
  collabButton_->setTitleColor(Qt::black);
  collabButton_->setTitle(SBRadioLook::localized(QStringLiteral("Collab")));
  loadingView_->setColor(Qt::white);
  loadingView_->setHidesWhenStopped(true);
  playbackMessageLabel_->setNumberOfLines(2);
  playbackMessageLabel_->setHidden(true);
  emptyListLabel_->setText(SBRadioLook::localized(QStringLiteral("No items available")));
  emptyListLabel_->setHidden(true);
  // The element type is spelled out because the members point to different classes, from which a
  // braced list could not deduce one type.
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{
           timeSlider_, currentTimeLabel_, remainingTimeLabel_, likeButton_, moreButton_, collabButton_, artistLabel_,
           titleLabel_, playbackMessageLabel_}) {
    playerOverlayControlsView_->addSubview(view);
  }
  for (const auto& view :
       std::initializer_list<std::shared_ptr<View>>{backButton_, playButton_, nextButton_, menuCloseButton_}) {
    playerControlsView_->addSubview(view);
  }
  // The order matters where frames overlap: the overlay shares the video's frame and comes after
  // it, and the spinner and empty message come after the list they cover.
  for (const auto& view :
       std::initializer_list<std::shared_ptr<View>>{mediaPlayerView_, playerOverlayControlsView_, playerControlsView_,
                                                    playerListTableView_, loadingView_, emptyListLabel_}) {
    addSubview(view);
  }
}

// The video takes a square of the width (at most half the height), the transport
// row sits under it, and the list fills the rest.
void SBFeaturedPostListPlayerView::layoutSubviews() {
  View::layoutSubviews();
  const double width = bounds().width();
  // For bounds of 390 by 844, side is min(390, 422) = 390, the row starts at 390 and the list gets
  // 844 - 390 - 56 = 398. For 844 by 390, side is 195 and the video is 844 wide and 195 high.
  const double side = std::min(width, bounds().height() / 2);
  const QRectF video(0, 0, width, side);
  mediaPlayerView_->setFrame(video);
  playerOverlayControlsView_->setFrame(video);
  // Overlay rows are measured upwards from the video's bottom edge. The 56 point margins leave
  // room for the time labels: at width 390 the slider spans 56 to 334, between labels ending at 54
  // and starting at 336.
  timeSlider_->setFrame({56, side - 40, width - 112, 30});
  currentTimeLabel_->setFrame({4, side - 40, 50, 30});
  remainingTimeLabel_->setFrame({width - 54, side - 40, 50, 30});
  likeButton_->setFrame({8, side - 84, 40, 40});
  moreButton_->setFrame({width - 48, side - 84, 40, 40});
  collabButton_->setFrame({(width - 96) / 2, side - 124, 96, 30});
  titleLabel_->setFrame({56, side - 88, width - 112, 20});
  artistLabel_->setFrame({56, side - 66, width - 112, 20});
  playbackMessageLabel_->setFrame({24, side / 2 - 30, width - 48, 60});
  playerControlsView_->setFrame({0, side, width, transportHeight});
  // These frames are in the transport row's own coordinates. Each top offset centres its button in
  // the 56 point row (8 + 40 + 8, 12 + 32 + 12, 4 + 48 + 4), so a new transportHeight needs new
  // offsets.
  menuCloseButton_->setFrame({8, 8, 40, 40});
  backButton_->setFrame({width / 2 - 88, 12, discSide, discSide});
  playButton_->setFrame({width / 2 - 24, 4, 48, 48});
  nextButton_->setFrame({width / 2 + 56, 12, discSide, discSide});
  const QRectF list(0, side + transportHeight, width, bounds().height() - side - transportHeight);
  playerListTableView_->setFrame(list);
  // Only the centre is set; the spinner keeps the 37 by 37 size it was constructed with.
  loadingView_->setCenter(list.center());
  emptyListLabel_->setFrame({16, list.top() + 24, width - 32, 40});
}
