/*
 * Builds and places the parts of the video preview; what they do is wired up by the controller
 * through the accessors. The constructor creates all parts once and stacks them, and
 * layoutSubviews works out their frames from the current bounds, so a change of size needs no
 * other call. The button and the bar start out transparent, and the controller fades them in when
 * playback stops.
 */
#include "studio/share/picker/SBVideoPickerPreviewView.h"

#include "platform/ui/views/Layer.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/preview/SBPlayerViewLayer.h"

using namespace platform::ui;

namespace {
constexpr double barHeight = 44;
constexpr double barMargin = 12;
constexpr double timeWidth = 52;
constexpr double playSide = 64;
}  // namespace

SBVideoPickerPreviewView::SBVideoPickerPreviewView()
    : movieView_(std::make_shared<SBVideoPlayerView>()),
      activityIndicatorView_(std::make_shared<ActivityIndicatorView>()),
      playerViewControlsView_(std::make_shared<View>()),
      currentTimeLabel_(std::make_shared<Label>()),
      remainingTimeLabel_(std::make_shared<Label>()),
      progressSlider_(std::make_shared<Slider>()),
      videoPlayButton_(std::make_shared<Button>()) {
  setBackgroundColor(Qt::black);
  // The whole picture, bars beside it, as a preview of what will be imported.
  SBPlayerViewLayer& layers = movieView_->playerViewLayer();
  layers.videoContentLayer()->setContentsGravity(ContentMode::ScaleAspectFit);
  layers.videoLayer()->setVideoGravity(VideoGravity::ResizeAspect);
  movieView_->setPlayerForVideoLayer();
  // At 0.7 opacity the movie still shows through the bar.
  QColor bar = Qt::black;
  bar.setAlphaF(0.7);
  playerViewControlsView_->setBackgroundColor(bar);
  playerViewControlsView_->layer().setCornerRadius(8);
  playerViewControlsView_->setAlpha(0);
  for (Label* label : {currentTimeLabel_.get(), remainingTimeLabel_.get()}) {
    label->setFont(sbAppMediumFontWithSize(12));
    label->setTextColor(Qt::white);
  }
  // Placeholder times until the controller knows the video's duration.
  currentTimeLabel_->setText(QStringLiteral("00:00"));
  remainingTimeLabel_->setText(QStringLiteral("-00:00"));
  remainingTimeLabel_->setTextAlignment(TextAlignment::Right);
  progressSlider_->setThumbImage(sbBundleImage(QStringLiteral("SliderThumb")));
  progressSlider_->setMinimumTrackTintColor(Qt::white);
  progressSlider_->setMaximumTrackTintColor(Qt::darkGray);
  videoPlayButton_->setImage(sbBundleImage(QStringLiteral("LargePlay")));
  // The controller switches between the two pictures through the selected state alone.
  videoPlayButton_->setImage(sbBundleImage(QStringLiteral("LargePause")), StateSelected);
  videoPlayButton_->setAccessibilityLabel(QStringLiteral("Play"));
  videoPlayButton_->setAlpha(0);
  activityIndicatorView_->setColor(Qt::white);
  activityIndicatorView_->setHidesWhenStopped(true);
  playerViewControlsView_->addSubview(currentTimeLabel_);
  playerViewControlsView_->addSubview(progressSlider_);
  playerViewControlsView_->addSubview(remainingTimeLabel_);
  // Later views lie on top, so the spinner covers the rest. Button and bar are siblings of the
  // movie and not its children, which keeps their touches apart from the movie's tap recognizer.
  addSubview(movieView_);
  addSubview(videoPlayButton_);
  addSubview(playerViewControlsView_);
  addSubview(activityIndicatorView_);
}

void SBVideoPickerPreviewView::layoutSubviews() {
  const QRectF area = bounds();
  const double movieHeight = area.height();
  movieView_->setFrame({0, 0, area.width(), movieHeight});
  activityIndicatorView_->setCenter({area.width() / 2, movieHeight / 2});
  videoPlayButton_->setFrame({(area.width() - playSide) / 2, (movieHeight - playSide) / 2, playSide, playSide});
  // With bounds of 320 by 568 the bar is 296 wide and starts at y 512, which leaves 12 below it.
  const double barWidth = area.width() - 2 * barMargin;
  playerViewControlsView_->setFrame({barMargin, movieHeight - barHeight - barMargin, barWidth, barHeight});
  // These frames are relative to the bar. In a bar 296 wide the elapsed time spans 8 to 60, the
  // slider 64 to 232 and the remaining time 236 to 288, with gaps of 4 between them. The slider
  // has a positive width once the bar is wider than 128.
  currentTimeLabel_->setFrame({8, 0, timeWidth, barHeight});
  remainingTimeLabel_->setFrame({barWidth - timeWidth - 8, 0, timeWidth, barHeight});
  progressSlider_->setFrame({timeWidth + 12, 0, barWidth - 2 * timeWidth - 24, barHeight});
}
