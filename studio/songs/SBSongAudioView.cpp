/*
 * Builds the guide-song panel's controls in code, styles them and places them at fixed heights
 * under a shared side margin. Construction creates the tree, awakeFromNib then gives it its look
 * and fixed texts, and layoutSubviews sets the frames from the current width. The view holds no
 * song state: titles, times and switch values come from the controller, which also wires the
 * actions. The scroll view, waveform plot and marker belong to the strip and are only passed on.
 */
#include "studio/songs/SBSongAudioView.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/WaveformPlotView.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/songs/SBSongButtonStyle.h"
#include "studio/songs/SBSongProgressOverlay.h"
#include "studio/songs/SBSongTimelineStrip.h"

#include <QLocale>

#include <algorithm>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double songAudioViewMargin = 16;
constexpr double songAudioViewStripHeight = 80;
constexpr double songAudioViewArtworkSide = 64;

// Hands back the view it has added, so a member initialiser can create, attach and keep a control
// in one expression.
template <typename T>
std::shared_ptr<T> songAudioViewAdd(View& parent, std::shared_ptr<T> view) {
  parent.addSubview(view);
  return view;
}

// An empty text leaves the label's text untouched; the artist, song and start labels use this, as
// the controller fills them.
void songAudioViewStyleLabel(Label& label, const Font& font, const QColor& colour, const QString& text = {}) {
  label.setFont(font);
  label.setTextColor(colour);
  if (!text.isEmpty()) label.setText(text);
}

void songAudioViewStyleButton(Button& button, const QString& title, const QColor& background,
                              const QColor& highlighted) {
  sbStyleSongButton(button, title, background, sbAppRedColor(), sbAppRegularFontWithSize(14), highlighted);
  // Set after the shared song button style, so white is the title colour that remains.
  button.setTitleColor(Qt::white);
}
}  // namespace

// Members are initialised in the order the class declares them, not the order written here, so
// audioView_ must be declared ahead of the controls added to it. The progress view goes on the
// root view and has to come after audioView_ to lie above the content. The strip's width of 320 is
// only a start value; layoutSubviews replaces it.
SBSongAudioView::SBSongAudioView()
    : audioView_(songAudioViewAdd(*this, std::make_shared<View>())),
      playMusicLabel_(songAudioViewAdd(*audioView_, std::make_shared<Label>())),
      playWhileRecordingLabel_(songAudioViewAdd(*audioView_, std::make_shared<Label>())),
      playSwitch_(songAudioViewAdd(*audioView_, std::make_shared<Switch>())),
      volumeSlider_(songAudioViewAdd(*audioView_, std::make_shared<Slider>())),
      musicLabel_(songAudioViewAdd(*audioView_, std::make_shared<Label>())),
      musicChangeButton_(songAudioViewAdd(*audioView_, std::make_shared<Button>())),
      musicImageView_(songAudioViewAdd(*audioView_, std::make_shared<ImageView>())),
      artistLabel_(songAudioViewAdd(*audioView_, std::make_shared<Label>())),
      songLabel_(songAudioViewAdd(*audioView_, std::make_shared<Label>())),
      startLabel_(songAudioViewAdd(*audioView_, std::make_shared<Label>())),
      sliderContainerView_(songAudioViewAdd(
          *audioView_, std::make_shared<SBSongTimelineStrip>(QRectF(0, 0, 320, songAudioViewStripHeight)))),
      playButton_(songAudioViewAdd(*audioView_, std::make_shared<Button>())),
      setStartButton_(songAudioViewAdd(*audioView_, std::make_shared<Button>())),
      guideTrackOnlyLabel_(songAudioViewAdd(*audioView_, std::make_shared<Label>())),
      progressView_(songAudioViewAdd(*this, std::make_shared<SBVocalyneProgressView>())) {
  progressView_->setHidden(true);
}

SBSongAudioView::~SBSongAudioView() = default;

ScrollView& SBSongAudioView::audioScrollView() const { return sliderContainerView_->audioScrollView(); }
WaveformPlotView& SBSongAudioView::audioPlot() const { return sliderContainerView_->audioPlot(); }
View& SBSongAudioView::audioMarker() const { return sliderContainerView_->audioMarker(); }

// Called once by the controller's loadView, before the view is installed. Sets no frames, only
// asks for a layout at the end.
void SBSongAudioView::awakeFromNib() {
  // Translates first and upper-cases the result by the default locale's rules, so the translation
  // keys stay in their normal case.
  const auto upper = [](const char* key) { return QLocale().toUpper(localizedString(QString::fromLatin1(key))); };
  setBackgroundColor(sbAppMainBackgroundColor());
  audioView_->setBackgroundColor(sbAppMainBackgroundColor());
  // Filling the square makes artwork that is not square overflow it, so clipping is needed: a 600
  // by 300 picture scales to 128 by 64, and 32 points are cut off on either side.
  musicImageView_->setContentMode(ContentMode::ScaleAspectFill);
  musicImageView_->setClipsToBounds(true);
  musicImageView_->setBackgroundColor(sbAppDarkControlBackgroundColor());

  songAudioViewStyleLabel(*playMusicLabel_, sbAppMediumFontWithSize(16), sbAppLightTextColor(), upper("Play Music"));
  // The caption is skipped by accessibility because the switch carries a label of its own that
  // says the same.
  playMusicLabel_->setIsAccessibilityElement(false);
  songAudioViewStyleLabel(*playWhileRecordingLabel_, sbAppRegularFontWithSize(14), sbAppMediumTextColor(),
                          localizedString(QStringLiteral("Play while recording")));
  playWhileRecordingLabel_->setIsAccessibilityElement(false);
  songAudioViewStyleLabel(*guideTrackOnlyLabel_, sbAppRegularFontWithSize(12), Qt::white,
                          localizedString(QStringLiteral(
                              "The song will only be used as a guide track and will not be included in the video")));
  // Zero removes the line limit, so the long note can wrap within the height layoutSubviews gives
  // it.
  guideTrackOnlyLabel_->setNumberOfLines(0);
  playSwitch_->setOnTintColor(sbAppRedColor());
  playSwitch_->setAccessibilityLabel(localizedString(QStringLiteral("Play song while recording")));

  volumeSlider_->setMaximumTrackTintColor(sbAppControlBackgroundColor());
  volumeSlider_->setMinimumTrackTintColor(sbAppRedColor());
  volumeSlider_->setThumbImage(sbBundleImage(QStringLiteral("SliderThumb")));
  volumeSlider_->setMinimumTrackImage(sbBundleImage(QStringLiteral("SliderMin")), 2);
  volumeSlider_->setMaximumTrackImage(sbBundleImage(QStringLiteral("SliderMax")), 2);
  volumeSlider_->setMinimumValueImage(sbBundleImage(QStringLiteral("MinVolume")));
  volumeSlider_->setMaximumValueImage(sbBundleImage(QStringLiteral("MaxVolume")));
  volumeSlider_->setAccessibilityLabel(localizedString(QStringLiteral("Volume")));

  songAudioViewStyleLabel(*musicLabel_, sbAppMediumFontWithSize(16), sbAppLightTextColor(), upper("Music"));
  musicLabel_->setIsAccessibilityElement(false);
  songAudioViewStyleButton(*musicChangeButton_, localizedString(QStringLiteral("Select")),
                           sbAppDarkControlBackgroundColor(), sbAppRedColor());
  musicChangeButton_->setAccessibilityLabel(localizedString(QStringLiteral("Select song")));
  // The spaces widen the button around its title; the accessibility label set below is the plain
  // text without them.
  songAudioViewStyleButton(*setStartButton_, QStringLiteral("  %1  ").arg(localizedString(QStringLiteral("Set Start"))),
                           sbAppRedColor(), sbAppDarkControlBackgroundColor());
  // The controller keeps this button disabled until a song has loaded, and the grey title shows
  // it.
  setStartButton_->setTitleColor(Qt::gray, StateDisabled);
  setStartButton_->setAccessibilityLabel(localizedString(QStringLiteral("Set Start")));
  setStartButton_->setAccessibilityHint(localizedString(
      QStringLiteral("Use the timeline to seek the song time and then select this button to set music start time")));
  songAudioViewStyleLabel(*artistLabel_, sbAppMediumFontWithSize(12), sbAppMediumTextColor());
  songAudioViewStyleLabel(*songLabel_, sbAppMediumFontWithSize(14), sbAppLightTextColor());
  songAudioViewStyleLabel(*startLabel_, sbAppMediumFontWithSize(14), sbAppMediumTextColor());
  startLabel_->setTextAlignment(TextAlignment::Center);
  // The controller puts the time on the strip's scroll view as its accessibility value, so reading
  // the label too would repeat it.
  startLabel_->setIsAccessibilityElement(false);

  progressView_->progressLabel().setText(localizedString(QStringLiteral("Loading...")));
  playButton_->setImage(sbBundleImage(QStringLiteral("MusicSearchPreviewLarge")));
  playButton_->setImage(sbBundleImage(QStringLiteral("MusicSearchPauseLarge")), StateSelected);
  // Starts in the not-playing look; later changes come from the timeline through the controller.
  sbShowSongPlaying(*playButton_, false);
  setNeedsLayout();
}

// Top to bottom: the switch row, the volume, the song row, the strip with its
// controls, then the note.
void SBSongAudioView::layoutSubviews() {
  View::layoutSubviews();
  const double width = bounds().width();
  // At a width of 320 this is 288. Heights are fixed and do not adapt: the last row ends 438
  // points down, whatever the height of the view.
  const double inner = width - 2 * songAudioViewMargin;
  audioView_->setFrame(bounds());
  playMusicLabel_->setFrame({songAudioViewMargin, songAudioViewMargin, inner, 20});
  playWhileRecordingLabel_->setFrame({songAudioViewMargin, 44, inner - Switch::size.width() - 8, 31});
  playSwitch_->setFrame({{width - songAudioViewMargin - Switch::size.width(), 44}, Switch::size});
  volumeSlider_->setFrame({songAudioViewMargin, 88, inner, 31});
  // Leaves room for the 80-point button and a gap of 8: at width 320 the caption runs from 16 to
  // 216 and the button starts at 224.
  musicLabel_->setFrame({songAudioViewMargin, 136, inner - 88, 20});
  musicChangeButton_->setFrame({width - songAudioViewMargin - 80, 132, 80, 28});
  musicImageView_->setFrame({songAudioViewMargin, 172, songAudioViewArtworkSide, songAudioViewArtworkSide});
  // 16 + 64 + 12 = 92, so at width 320 both text lines are 212 wide and end at the right margin.
  const double textLeft = songAudioViewMargin + songAudioViewArtworkSide + 12;
  songLabel_->setFrame({textLeft, 184, width - textLeft - songAudioViewMargin, 20});
  artistLabel_->setFrame({textLeft, 208, width - textLeft - songAudioViewMargin, 18});
  sliderContainerView_->setFrame({0, 252, width, songAudioViewStripHeight});
  // Derived from the strip's frame, which must be set first: 252 + 80 + 12 = 344. The offsets
  // below centre the play button, time and start button on one line, at 366.
  const double controlsTop = sliderContainerView_->frame().bottom() + 12;
  playButton_->setFrame({songAudioViewMargin, controlsTop, 44, 44});
  startLabel_->setFrame({width / 2 - 40, controlsTop + 12, 80, 20});
  setStartButton_->setFrame({width - songAudioViewMargin - 96, controlsTop + 8, 96, 28});
  guideTrackOnlyLabel_->setFrame({songAudioViewMargin, controlsTop + 60, inner, 34});
  const QSizeF overlay = SBVocalyneProgressView::defaultSize;
  // The size is set before the centre, which then places the overlay. It sits at mid-height but
  // never below the middle of the strip, at 292: a height of 500 gives 250, a height of 700 gives
  // 292.
  progressView_->setBounds({QPointF(), overlay});
  progressView_->setCenter(
      QPointF(width / 2, std::min(bounds().height() / 2, sliderContainerView_->frame().center().y())));
}

// The callback is moved on to the overlay helper. The controller passes none and does not wait for
// the overlay.
void SBSongAudioView::showProgressView(bool show, std::function<void(bool finished)> completed) {
  SBSongProgressOverlay::show(*progressView_, show, std::move(completed));
}
