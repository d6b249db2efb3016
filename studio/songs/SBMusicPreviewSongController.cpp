/*
 * Plays one song for approval, lets the user mark a start and an end, and posts it as a Use
 * request. The first appearance starts a chain in which each step begins when the one before it
 * completes: overlay, export for library songs, waveform, player. After that the player's progress
 * moves the strip, and a drag of the strip seeks the player; scrubbingMusic_ decides which of them
 * leads. The marks never cut the audio, they only become the time range of the request. Callbacks
 * hold the controller weakly, so it can be closed at any stage.
 */
#include "studio/songs/SBMusicPreviewSongController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/media/Asset.h"
#include "platform/media/AudioExportSession.h"
#include "platform/media/AudioFileWaveformReader.h"
#include "platform/photos/MusicLibrary.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/WaveformPlotView.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBAppTimeDisplayExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/songs/Logging.h"
#include "studio/songs/SBMusicAudioPlayer.h"
#include "studio/songs/SBMusicBaseViewController.h"
#include "studio/songs/SBMusicPreviewSongView.h"
#include "studio/songs/SBMusicScrubberHeader.h"
#include "studio/songs/SBMusicSongDictionary.h"
#include "studio/songs/SBSongButtonStyle.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace platform::ui;
using platform::foundation::Localization::localizedString;
using platform::media::MediaTime;
using platform::media::MediaTimeRange;
namespace Keys = SBMusicSongKeys;

namespace {

constexpr double previewSongArtworkSide = 320;
// Seconds the waveform takes to fade in once its samples have been read.
constexpr double previewSongPlotFadeSeconds = 0.2;
constexpr double previewSongLoadingScale = 0.9;
constexpr double previewSongExportRate = 44100;

// The overlay grows from this size when shown and shrinks back to it when hidden.
QTransform previewSongShrunk() { return QTransform::fromScale(previewSongLoadingScale, previewSongLoadingScale); }

void previewSongStyleTrimButton(Button& button) {
  button.setBackgroundColor(Qt::black);
  button.layer().setBorderWidth(1);
  button.layer().setBorderColor(Qt::white);
  button.layer().setCornerRadius(4);
  button.titleLabel().setFont(sbRegularCustomFontWithSize(14));
  button.setTitleColor(Qt::white);
  button.setTitleColor(sbMusicGreyColor(), StateHighlighted);
  button.setTitleColor(Qt::gray, StateDisabled);
  // Invisible from the start; setupAudio reveals the trim buttons only when trim controls were
  // asked for.
  button.setAlpha(0);
}

}  // namespace

// The bar items are made here rather than in viewDidLoad, so the navigation bar has them before
// the view is loaded. The Use item is kept in a member because its enabled state tells whether
// there is a song to take.
SBMusicPreviewSongController::SBMusicPreviewSongController() {
  setTitle(QLocale().toUpper(localizedString(QStringLiteral("Song"))));
  useButton_ = BarButtonItem::withTitle(QLocale().toUpper(localizedString(QStringLiteral("Use"))),
                                        BarButtonItem::Style::Plain, [this](BarButtonItem&) { didPressUseAudio(); });
  useButton_->setTitleTextAttributes(sbBoldCustomFontWithSize(14), sbMusicBlueColor());
  useButton_->setAccessibilityLabel(localizedString(QStringLiteral("Use")));
  navigationItem().setRightBarButtonItem(useButton_);
  auto close = BarButtonItem::withImage(sbBundleImage(QStringLiteral("MenuClose")), BarButtonItem::Style::Plain,
                                        [this](BarButtonItem&) { didCancelAudio(); });
  close->setAccessibilityLabel(localizedString(QStringLiteral("Cancel")));
  navigationItem().setLeftBarButtonItem(close);
}

SBMusicPreviewSongController::~SBMusicPreviewSongController() {
  // Stops work that nobody is waiting for. A completion that still arrives finds the weak pointer
  // empty and does nothing.
  if (exportSession_) exportSession_->cancelExport();
}

void SBMusicPreviewSongController::setMusicPreviewDelegate(
    std::weak_ptr<SBMusicPreviewSongControllerDelegate> delegate) {
  musicPreviewDelegate_ = std::move(delegate);
}

void SBMusicPreviewSongController::setMusicDictionary(const QVariantMap& dictionary) { musicDictionary_ = dictionary; }

void SBMusicPreviewSongController::setShowTrimControls(bool show) { showTrimControls_ = show; }

// The name is fixed, so there is one preview file at a time and each export replaces the last. The
// URL is empty when the caches folder is missing and cannot be made.
QUrl SBMusicPreviewSongController::previewFileURL() {
  const QString folder = platform::foundation::StandardPaths::caches();
  if (folder.isEmpty() || !QDir().mkpath(folder)) return {};
  return QUrl::fromLocalFile(QDir(folder).filePath(previewFileName));
}

SBMusicPreviewSongView& SBMusicPreviewSongController::previewView() {
  // Asking for the view makes sure loadView has run, since that is where previewView_ is created;
  // before it the pointer is null.
  view();
  return *previewView_;
}

// Works only once a shared pointer owns the controller, so it must not be called from the
// constructor.
std::weak_ptr<SBMusicPreviewSongController> SBMusicPreviewSongController::weakSelf() {
  return std::static_pointer_cast<SBMusicPreviewSongController>(shared_from_this());
}

StatusBarStyle SBMusicPreviewSongController::preferredStatusBarStyle() const { return StatusBarStyle::LightContent; }

void SBMusicPreviewSongController::loadView() {
  previewView_ = std::make_shared<SBMusicPreviewSongView>();
  setView(previewView_);
}

// Sets up looks and actions only. No audio is touched here; that waits for viewWillAppear, by
// which time the request dictionary has to be set.
void SBMusicPreviewSongController::viewDidLoad() {
  SBViewController::viewDidLoad();
  isFirstLoad = true;
  SBMusicPreviewSongView& screen = *previewView_;
  screen.setBackgroundColor(sbMusicDarkBackgroundColor());
  for (Label* label : {&screen.artistLabel(), &screen.albumLabel(), &screen.songLabel()}) {
    label->setTextAlignment(TextAlignment::Center);
    label->setFont(sbRegularCustomFontWithSize(label == &screen.songLabel() ? 16 : 14));
    label->setTextColor(Qt::white);
  }
  for (Label* label : {&screen.currentTimeLabel(), &screen.remainingTimeLabel()}) {
    label->setTextAlignment(label == &screen.currentTimeLabel() ? TextAlignment::Left : TextAlignment::Right);
    label->setFont(sbRegularCustomFontWithSize(12));
    label->setTextColor(Qt::white);
    // The changing time texts are kept from accessibility; the scroll view of the strip carries
    // the elapsed time as its value instead.
    label->setIsAccessibilityElement(false);
  }
  previewSongStyleTrimButton(screen.setStartButton());
  previewSongStyleTrimButton(screen.setEndButton());
  // Placeholders until the duration is known; musicPlayerLoaded sets both titles again.
  setTrimTitle(screen.setStartButton(), QStringLiteral("Start"), 0, QStringLiteral("%1: %2"));
  setTrimTitle(screen.setEndButton(), QStringLiteral("End"), 0, QStringLiteral("%1:  %2"));
  screen.setStartButton().addAction(TouchUpInside, [this](Control&) { didSelectSetStart(); });
  screen.setEndButton().addAction(TouchUpInside, [this](Control&) { didSelectSetEnd(); });
  screen.seekMarker().layer().setCornerRadius(2);
  screen.seekMarker().setBackgroundColor(Qt::white);
  screen.seekMarker().setUserInteractionEnabled(false);
  screen.timeSlider().setThumbImage(sbBundleImage(QStringLiteral("FindMusicAudioSliderKnob")));
  screen.timeSlider().setMinimumTrackTintColor(sbMusicBlueColor());
  screen.timeSlider().setMaximumTrackTintColor(sbMusicGreyColor());
  screen.albumArtImageView().setBackgroundColor(Qt::black);
  // A tap on the artwork does the same as the play button.
  screen.albumArtImageView().addGestureRecognizer(
      std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) { didPressPlay(); }));
  Button& playButton = screen.playButton();
  playButton.setImage(sbBundleImage(QStringLiteral("MusicSearchPreviewLarge")));
  playButton.setImage(sbBundleImage(QStringLiteral("MusicSearchPauseLarge")), StateSelected);
  sbShowSongPlaying(playButton, false);
  playButton.addAction(TouchUpInside, [this](Control&) { didPressPlay(); });
  // From here on the strip's scrolling reaches the scrollView methods below, which turn a drag
  // into a seek.
  screen.musicScrubberView().audioScrollView().setScrollDelegate(this);
}

void SBMusicPreviewSongController::viewWillAppear(bool animated) {
  SBViewController::viewWillAppear(animated);
  // The view can appear again, for instance after something shown over it goes away. Loading must
  // not run a second time, as it would reset the marks and the position.
  if (!isFirstLoad) return;
  isFirstLoad = false;
  setupAudio();
}

void SBMusicPreviewSongController::setTrimTitle(Button& button, const QString& name, double seconds,
                                                const QString& format) {
  // The two-argument form of arg fills both places in one pass, so a percent sign in the
  // translated name is not taken for a placeholder.
  button.setTitle(format.arg(localizedString(name), convertTimeInterval(seconds)));
}

// Loading: the library song is exported first, then the waveform is read, then the
// player is made. Use stays off until the player has the song.
void SBMusicPreviewSongController::setupAudio() {
  SBMusicScrubberHeader& strip = previewView_->musicScrubberView();
  // Start and the strip stay off until musicPlayerLoaded, because before that there is no player
  // to seek and no duration to measure against.
  previewView_->setStartButton().setEnabled(false);
  strip.audioScrollView().setScrollEnabled(false);
  for (View* marker : {&strip.audioStartMarker(), &strip.audioEndMarker()}) {
    // Both markers go back to the left edge; their height on the strip is kept.
    marker->setCenter(QPointF(0, marker->center().y()));
  }
  strip.audioScrollView().setAccessibilityValue(
      SBMusicBaseViewController::accessibilityLabelForTimeString(convertTimeInterval(0)));
  // Hidden until the waveform has been read, then faded in by setupAudioWaveFormWithURL.
  strip.audioPlot().setAlpha(0);
  useButton_->setEnabled(false);
  if (showTrimControls_) {
    previewView_->setStartButton().setAlpha(1);
    previewView_->setEndButton().setAlpha(1);
  }
  // Loading begins only when the overlay has finished fading in, so its heavier steps do not
  // disturb the animation. The weak pointer lets the screen close in the meantime.
  showLoadingView(true, [weak = weakSelf()] {
    const auto self = weak.lock();
    if (!self) return;
    const QVariant item = self->musicDictionary_.value(Keys::musicMPItem);
    // A library item wins over a file URL in the same dictionary and is exported first; any other
    // song is read straight from its file.
    if (item.isValid()) {
      self->loadAudioFileFromiPodURL(item.value<platform::photos::MusicItem>().assetURL);
    } else {
      self->setupAudioWaveFormWithURL(self->musicDictionary_.value(Keys::fileURL).toUrl());
    }
  });
  // Runs at once, while the overlay is still fading in, so artwork and names do not wait for the
  // audio.
  setupAudioDisplayWithDictionary();
}

// A library item brings its own title, artist, album and artwork. Other songs show their file name
// with the default artwork, and empty texts become "Unknown".
void SBMusicPreviewSongController::setupAudioDisplayWithDictionary() {
  const QString unknown = localizedString(QStringLiteral("Unknown"));
  const auto orUnknown = [&unknown](const QString& text) { return text.isEmpty() ? unknown : text; };
  QImage artwork = sbBundleImage(QStringLiteral("MusicDefaultAlbumArtwork"));
  const QVariant itemValue = musicDictionary_.value(Keys::musicMPItem);
  if (itemValue.isValid()) {
    const auto item = itemValue.value<platform::photos::MusicItem>();
    if (!item.artwork.isNull()) {
      // The proportions are kept and the longer side becomes 320: an image of 600 by 300 ends up
      // 320 by 160.
      artwork = item.artwork.scaled(int(previewSongArtworkSide), int(previewSongArtworkSide), Qt::KeepAspectRatio,
                                    Qt::SmoothTransformation);
    }
    previewView_->songLabel().setText(orUnknown(item.title));
    previewView_->artistLabel().setText(orUnknown(item.artist));
    previewView_->albumLabel().setText(orUnknown(item.albumTitle));
  } else {
    previewView_->songLabel().setText(orUnknown(musicDictionary_.value(Keys::fileName).toString()));
    previewView_->artistLabel().setText(QStringLiteral(" "));
    previewView_->albumLabel().setText(QStringLiteral(" "));
  }
  previewView_->albumArtImageView().setImage(artwork);
}

// The export goes to the caches folder: the preview is a throw-away copy and must
// not show up among the user's shared files.
void SBMusicPreviewSongController::loadAudioFileFromiPodURL(const QUrl& assetURL) {
  const QUrl output = previewFileURL();
  if (output.isEmpty()) return exportFailed();
  // Clears the previous preview first, so that a file found at this path later stems from this
  // export.
  QFile::remove(output.toLocalFile());
  platform::foundation::Error error;
  const std::shared_ptr<const platform::media::Asset> asset =
      platform::media::Asset::open(assetURL.toLocalFile(), &error);
  if (!asset) return exportFailed();
  platform::media::AudioWriterSettings settings;
  settings.fileType = platform::media::AudioFileType::M4A;
  settings.codec = platform::media::AudioCodec::AAC;
  settings.sampleRate = previewSongExportRate;
  settings.channelCount = 2;
  auto session = platform::media::AudioExportSession::create(asset);
  session->setOutputPath(output.toLocalFile());
  session->setWriterSettings(settings);
  // The whole song is exported, whatever range the request names; the marks are set on the
  // complete song.
  session->setTimeRange(MediaTimeRange{MediaTime::zero(), asset->duration()});
  // Keeps the session reachable for the destructor and lets the completion recognise whether it is
  // still the current one.
  exportSession_ = session;
  session->exportAsynchronously([session, output, weak = weakSelf()] {
    // The rest touches views and members, so the completion moves to the main queue, whichever
    // thread it was called on.
    platform::foundation::DispatchQueue::main().async([session, output, weak] {
      const auto self = weak.lock();
      // A completion from a session that has been replaced or dropped is ignored, and so is one
      // that arrives after the screen has gone.
      if (!self || self->exportSession_ != session) return;
      self->exportSession_.reset();
      // Anything other than Completed counts as a failure, a cancelled export included.
      if (session->status() == platform::media::AudioExportSession::Status::Completed) {
        self->setupAudioWaveFormWithURL(output);
      } else {
        self->exportFailed();
      }
    });
  });
}

// The overlay stays and Use stays off: nothing was loaded that could be taken.
void SBMusicPreviewSongController::exportFailed() {
  qCWarning(lcSongs) << "Export canceled";
  // Removes whatever a broken export may have left, so no partial song stays in the caches folder.
  if (const QUrl output = previewFileURL(); !output.isEmpty()) QFile::remove(output.toLocalFile());
  useButton_->setEnabled(false);
  showAlertControllerOKWithTitle(
      localizedString(QStringLiteral("Error")),
      localizedString(QStringLiteral("There was an error previewing this song, please try again")));
}

// Second step for library songs and the first for others. Reading the samples is asynchronous, and
// the player is made only in its callback.
void SBMusicPreviewSongController::setupAudioWaveFormWithURL(const QUrl& file) {
  // Held in a member so that the reader outlives this call while it works on the samples.
  audioFile_ = platform::media::AudioFileWaveformReader::make(file);
  previewView_->musicScrubberView().scrollToBeginning();
  useButton_->setEnabled(false);
  audioFile_->waveformData([weak = weakSelf(), file](const platform::media::AudioWaveform& waveform) {
    const auto self = weak.lock();
    if (!self) return;
    WaveformPlotView* plot = &self->previewView_->musicScrubberView().audioPlot();
    // Only the first channel is drawn, so a stereo song shows its first side. A waveform without
    // channels clears the plot, and loading goes on all the same.
    plot->updateBuffer(waveform.channels.empty() ? std::vector<float>() : waveform.channels.front());
    View::animate(previewSongPlotFadeSeconds, [plot] { plot->setAlpha(1); });
    self->setupMusicPlayerNotficationWithAudioURL(file);
  });
}

void SBMusicPreviewSongController::setupMusicPlayerNotficationWithAudioURL(const QUrl& file) {
  // The old player's progress reports are ended before it is replaced, so they cannot move the
  // strip of the new song.
  if (musicAudioPlayer_) musicAudioPlayer_->removeProgressInterval();
  musicAudioPlayer_ = std::make_shared<SBMusicAudioPlayer>(file);
  musicAudioPlayer_->setVolume(1.0f);
  // The start mark goes back to the beginning for the new file; the end mark follows in
  // musicPlayerLoaded, when the duration is known.
  newMusicStartTime_ = 0;
  musicAudioPlayer_->performBlockWhenAssetLoaded([weak = weakSelf()](bool) {
    if (const auto self = weak.lock()) self->musicPlayerLoaded();
  });
}

// Last step of loading: spreads the duration over strip, marks and labels, starts the progress
// reports and opens the controls.
void SBMusicPreviewSongController::musicPlayerLoaded() {
  SBMusicScrubberHeader& strip = previewView_->musicScrubberView();
  scrubbingMusic_ = false;
  const double duration = musicAudioPlayer_->duration();
  // A duration of zero or less is not a usable end, so the mark keeps its earlier value.
  if (duration > 0) newMusicEndTime_ = duration;
  strip.setTotalTimeValue(duration);
  strip.setNewStartTime(0);
  strip.setNewEndTime(duration);
  setTrimTitle(previewView_->setStartButton(), QStringLiteral("Start"), 0, QStringLiteral("%1: %2"));
  setTrimTitle(previewView_->setEndButton(), QStringLiteral("End"), duration, QStringLiteral("%1: %2"));
  strip.scrollToTime(0);
  previewView_->setStartButton().setEnabled(true);
  strip.audioScrollView().setScrollEnabled(true);
  previewView_->remainingTimeLabel().setText(QStringLiteral("-%1").arg(convertTimeInterval(duration)));
  musicAudioPlayer_->seekToProgressTime(0);
  // Reports begin only now that strip and marks have their values, because reportProgress works
  // with all of them.
  musicAudioPlayer_->setNotificationInterval(progressInterval, [weak = weakSelf()](double seconds) {
    if (const auto self = weak.lock()) self->reportProgress(seconds);
  });
  // The one place in this controller that turns Use on, at the end of the chain; a song that
  // failed on the way never gets here.
  useButton_->setEnabled(true);
  showLoadingView(false);
}

// Called for each progress report of the player. It moves the strip unless the user holds it,
// stops playback at the end and refreshes the time texts.
void SBMusicPreviewSongController::reportProgress(double seconds) {
  if (!musicAudioPlayer_) return;
  SBMusicScrubberHeader& strip = previewView_->musicScrubberView();
  const double position = musicAudioPlayer_->progressTime();
  const double duration = musicAudioPlayer_->duration();
  if (!scrubbingMusic_) {
    // A report may lie slightly past the end, and the strip must not scroll beyond the song: with
    // a duration of 180, a report of 180.04 is shown as 180.
    const double shown = std::min(seconds, duration);
    strip.scrollToTime(shown);
    // Playback moves the playhead too, so the trim buttons follow it as they do a drag.
    updateTrimButtonsForTime(shown);
  }
  // At the end, playback stops and returns to the start mark, not to zero, so the next press on
  // play begins where the chosen part begins. During a drag this waits, or the seek would work
  // against the finger.
  if (position >= duration && !scrubbingMusic_) {
    pause();
    // Seeking to where it already is would only report again, turn after turn.
    if (position != newMusicStartTime_) musicAudioPlayer_->seekToProgressTime(newMusicStartTime_);
  }
  const QString elapsed = convertTimeInterval(position);
  previewView_->currentTimeLabel().setText(elapsed);
  // Counts down from the full length, not from the end mark: at 50 of 180 seconds, 130 remain.
  previewView_->remainingTimeLabel().setText(QStringLiteral("-%1").arg(convertTimeInterval(duration - position)));
  strip.audioScrollView().setAccessibilityValue(SBMusicBaseViewController::accessibilityLabelForTimeString(elapsed));
}

// Keeps the marks about a second apart by enabling each button only where its mark may go. It must
// run on each move of the playhead, since the button handlers do not check again.
void SBMusicPreviewSongController::updateTrimButtonsForTime(double seconds) {
  const double duration = musicAudioPlayer_ ? musicAudioPlayer_->duration() : 0;
  // With the start mark at 10, End needs a rounded-up time above 11: at 11.0 it is still off, at
  // 11.2 it is on.
  previewView_->setEndButton().setEnabled(std::ceil(seconds) > newMusicStartTime_ + 1);
  // With the end mark at 60 in a song of 180 seconds, Start works at 58.9, which rounds down to
  // 58, but not at 59.0. The first test bars the last full second before the song's end in the
  // same way.
  previewView_->setStartButton().setEnabled(std::floor(seconds) != std::floor(duration) - 1 &&
                                            std::floor(seconds) < std::floor(newMusicEndTime_) - 1);
}

// From now on the finger leads: reportProgress leaves the strip alone, and scrolling seeks the
// player.
void SBMusicPreviewSongController::scrollViewWillBeginDragging(ScrollView&) { scrubbingMusic_ = true; }

void SBMusicPreviewSongController::scrollViewDidEndDragging(ScrollView&, bool willDecelerate) {
  // Without a glide the strip stands still as soon as the finger lifts, and playback may move it
  // again.
  if (!willDecelerate) scrubbingMusic_ = false;
}

void SBMusicPreviewSongController::scrollViewDidScroll(ScrollView&) {
  SBMusicScrubberHeader& strip = previewView_->musicScrubberView();
  // The strip also scrolls when playback moves it. Seeking then would feed the player its own
  // position, so only a scroll by the user is passed on.
  if (scrubbingMusic_ && musicAudioPlayer_) {
    const double seconds = strip.timeUnderPlayhead();
    musicAudioPlayer_->seekToProgressTime(seconds);
    updateTrimButtonsForTime(seconds);
  }
  // Needed for every scroll, whoever caused it, as the mask depends on where the strip stands.
  strip.updateMaskingLayer();
}

void SBMusicPreviewSongController::play() {
  // Repeated calls change nothing, so player and button image stay in step with playing_.
  if (playing_) return;
  playing_ = true;
  if (musicAudioPlayer_) musicAudioPlayer_->play();
  sbShowSongPlaying(previewView_->playButton(), true);
}

void SBMusicPreviewSongController::pause() {
  if (!playing_) return;
  playing_ = false;
  if (musicAudioPlayer_) musicAudioPlayer_->pause();
  sbShowSongPlaying(previewView_->playButton(), false);
}

void SBMusicPreviewSongController::didPressPlay() {
  if (playing_) {
    pause();
  } else {
    play();
  }
}

// Only records the time under the playhead and moves the mark. The player keeps its position; the
// new start takes effect at the next return from the end and in the Use request.
void SBMusicPreviewSongController::didSelectSetStart() {
  SBMusicScrubberHeader& strip = previewView_->musicScrubberView();
  newMusicStartTime_ = strip.timeUnderPlayhead();
  strip.setNewStartTime(newMusicStartTime_);
  setTrimTitle(previewView_->setStartButton(), QStringLiteral("Start"), newMusicStartTime_, QStringLiteral("%1: %2"));
}

// Sets the end for the Use request alone. Listening is not cut short by it, as reportProgress
// stops at the full duration.
void SBMusicPreviewSongController::didSelectSetEnd() {
  SBMusicScrubberHeader& strip = previewView_->musicScrubberView();
  newMusicEndTime_ = strip.timeUnderPlayhead();
  strip.setNewEndTime(newMusicEndTime_);
  setTrimTitle(previewView_->setEndButton(), QStringLiteral("End"), newMusicEndTime_, QStringLiteral("%1: %2"));
}

// The selection travels with the song as "timeRange", so the importer starts the
// song where the user set it and ends it at the end mark.
void SBMusicPreviewSongController::didPressUseAudio() {
  // The action checks the state itself, so no request goes out before loading has finished,
  // however it was called.
  if (!useButton_->isEnabled()) return;
  // Works on a copy, so a second press starts again from the request as it came in.
  QVariantMap song = musicDictionary_;
  // A range that came with the request must not survive, since it may differ from the marks;
  // without a valid selection the song goes out with none.
  song.remove(Keys::timeRange);
  // The second value of the range is a length, not an end time: marks at 15 and 45 give a start of
  // 15 and a length of 30 seconds.
  if (newMusicEndTime_ > newMusicStartTime_) {
    const MediaTimeRange selection{
        MediaTime::withSeconds(newMusicStartTime_, MediaTime::nanosecondScale),
        MediaTime::withSeconds(newMusicEndTime_ - newMusicStartTime_, MediaTime::nanosecondScale)};
    SBMusicSongDictionary::insertValue(song, Keys::timeRange, QVariant::fromValue(selection));
  }
  SBMusicSongDictionary::post(SBMusicDidRequestUseNotification, this, song);
}

void SBMusicPreviewSongController::didCancelAudio() {
  // The controller does not dismiss itself; that is left to the delegate. If the delegate is gone,
  // the press has no effect.
  if (const auto delegate = musicPreviewDelegate_.lock()) delegate->sbMusicPreviewSongControllerDidCancel(*this);
}

void SBMusicPreviewSongController::showLoadingView(bool show, std::function<void()> completion) {
  // Taken as a shared pointer and captured by both closures, so the overlay lives until the
  // animation is over even if the screen closes first.
  const auto overlay =
      std::static_pointer_cast<SBVocalyneProgressView>(previewView_->progressView().shared_from_this());
  if (show) {
    overlay->setProgressText(localizedString(QStringLiteral("Loading...")));
    overlay->setHidden(false);
    // The starting point is set outside the animation; otherwise the overlay would be fully
    // visible at once with nothing to fade.
    overlay->setAlpha(0);
    overlay->setTransform(previewSongShrunk());
    overlay->startAnimating();
  }
  View::animate(
      loadingFadeSeconds,
      [overlay, show] {
        overlay->setAlpha(show ? 1 : 0);
        overlay->setTransform(show ? QTransform() : previewSongShrunk());
      },
      [overlay, show, completion = std::move(completion)](bool) {
        if (!show) {
          // Hidden and stopped only after the fade, because hiding it earlier would cut the
          // animation off.
          overlay->setHidden(true);
          overlay->stopAnimating();
        }
        // Runs after the fade in both directions; setupAudio relies on this to begin loading under
        // a visible overlay.
        if (completion) completion();
      });
}
