/*
 * Keeps the song player, the waveform strip and the delegate in step. Loading goes from the
 * waveform to the player and then to playerDidLoad(), which enables scrolling and starts the
 * progress reports. After that scrubbing_ decides who leads: while it is false the reports scroll
 * the strip, while it is true the strip's scrolling seeks the player. The strip and the delegate
 * are held by reference and must outlive this object.
 */
#include "studio/songs/SBSongTimeline.h"

#include "platform/media/AudioFileWaveformReader.h"
#include "platform/ui/views/WaveformPlotView.h"
#include "studio/songs/Logging.h"
#include "studio/songs/SBMusicAudioPlayer.h"
#include "studio/songs/SBSongTimelineStrip.h"

#include <algorithm>

using platform::media::AudioFileWaveformReader;
using platform::media::AudioWaveform;
using platform::ui::ScrollView;

SBSongTimeline::SBSongTimeline(SBSongTimelineStrip& strip, SBSongTimelineDelegate& delegate)
    : strip_(strip), delegate_(delegate) {
  strip_.audioScrollView().setScrollDelegate(this);
  strip_.audioScrollView().setScrollEnabled(false);
}

SBSongTimeline::~SBSongTimeline() {
  if (strip_.audioScrollView().scrollDelegate() == this) strip_.audioScrollView().setScrollDelegate(nullptr);
}

double SBSongTimeline::duration() const { return player_ ? player_->duration() : 0; }

void SBSongTimeline::loadSong(const QUrl& file, double startTime, float volume) {
  strip_.audioScrollView().setScrollEnabled(false);
  // Comes before the player is dropped, so that the delegate hears that playing stopped.
  setPlaying(false);
  player_.reset();
  audioFile_.reset();
  // An empty URL just unloads the song, without a failure report.
  if (file.isEmpty()) return;
  audioFile_ = AudioFileWaveformReader::make(file);
  strip_.scrollToPosition(0);
  audioFile_->waveformData([this, file, startTime, volume](const AudioWaveform& waveform) {
    if (waveform.channels.empty()) {
      qCWarning(lcSongs) << "No audio to show in" << file.toLocalFile();
      delegate_.songTimelineDidFailToLoad(*this);
      return;
    }
    // Only the first channel is drawn, also for stereo.
    strip_.audioPlot().updateBuffer(waveform.channels.front());
    bindPlayer(file, startTime, volume);
  });
}

void SBSongTimeline::bindPlayer(const QUrl& file, double startTime, float volume) {
  setPlaying(false);
  player_ = std::make_unique<SBMusicAudioPlayer>(file);
  startTime_ = startTime;
  player_->setVolume(volume);
  player_->performBlockWhenAssetLoaded([this](bool loaded) {
    if (loaded) {
      playerDidLoad();
    } else {
      qCWarning(lcSongs) << "The song player could not open its file";
      // Without a player, duration() is 0 and play(), pause() and setVolume() do nothing.
      player_.reset();
      delegate_.songTimelineDidFailToLoad(*this);
    }
  });
}

void SBSongTimeline::playerDidLoad() {
  // Must be false before the strip is moved below, or scrollViewDidScroll() would turn that move
  // into a seek.
  scrubbing_ = false;
  // positionOfTime() divides by the duration.
  if (duration() > 0) {
    strip_.setMarkerPosition(positionOfTime(startTime_));
    strip_.scrollToPosition(positionOfTime(startTime_));
  }
  strip_.audioScrollView().setScrollEnabled(true);
  delegate_.songTimelineDidLoad(*this);
  player_->seekToProgressTime(startTime_);
  attachProgressReports();
}

void SBSongTimeline::attachProgressReports() {
  if (!player_) return;
  player_->setNotificationInterval(progressInterval, [this](double seconds) { progressDidChange(seconds); });
}

void SBSongTimeline::detachProgressReports() {
  if (player_) player_->setNotificationInterval(progressInterval, nullptr);
}

void SBSongTimeline::progressDidChange(double seconds) {
  const double position = player_->progressTime();
  // Capped at the end: a report of 201 s in a 200 s song scrolls to 200 s.
  if (!scrubbing_ && duration() > 0) strip_.scrollToPosition(positionOfTime(std::min(seconds, duration())));
  if (position >= duration() && !scrubbing_) {
    setPlaying(false);
    player_->pause();
    // Rewinds to the chosen start, not to zero.
    player_->seekToProgressTime(startTime_);
  }
  // Read afresh, because the rewind above may have changed it.
  delegate_.songTimelineDidReportProgress(*this, player_->progressTime());
}

void SBSongTimeline::play() {
  if (!player_ || playing_) return;
  player_->play();
  setPlaying(true);
}

void SBSongTimeline::pause() {
  if (!player_ || !playing_) return;
  player_->pause();
  setPlaying(false);
}

void SBSongTimeline::setPlaying(bool playing) {
  if (playing_ == playing) return;
  playing_ = playing;
  delegate_.songTimelinePlayingDidChange(*this, playing);
}

void SBSongTimeline::setVolume(float volume) {
  if (player_) player_->setVolume(volume);
}

double SBSongTimeline::setStartUnderPlayhead() {
  if (!player_) return 0;
  const double x = strip_.playheadPosition();
  // Playback is not moved; the new start counts from the next rewind.
  startTime_ = timeAtPosition(x);
  strip_.setMarkerPosition(x);
  return startTime_;
}

QString SBSongTimeline::accessibilityScrollStatus() const {
  const long long seconds = player_ ? static_cast<long long>(player_->progressTime()) : 0;
  const auto twoDigits = [](long long value) {
    return value < 10 ? QStringLiteral("0%1").arg(value) : QString::number(value);
  };
  // 125.9 s reads as "02 minutes 05 seconds": the fraction is dropped.
  return QStringLiteral("%1 minutes %2 seconds").arg(twoDigits(seconds / 60), twoDigits(seconds % 60));
}

void SBSongTimeline::scrollViewWillBeginDragging(ScrollView&) { scrubbing_ = true; }

void SBSongTimeline::scrollViewDidScroll(ScrollView&) {
  // Scrolls caused by progress reports end here; otherwise each report would seek the player.
  if (!scrubbing_ || !player_) return;
  player_->seekToProgressTime(timeAtPosition(strip_.playheadPosition()));
}

void SBSongTimeline::scrollViewDidEndDragging(ScrollView&, bool willDecelerate) {
  // When the strip coasts on, scrubbing lasts until scrollViewDidEndDecelerating(), so the
  // coasting seeks as well.
  if (!willDecelerate) scrubbing_ = false;
}

void SBSongTimeline::scrollViewDidEndDecelerating(ScrollView&) { scrubbing_ = false; }

double SBSongTimeline::timeAtPosition(double x) const {
  // Linear: half of songWidth in a 200 s song is 100 s. Positions past the end give the duration.
  const double time = x * duration() / SBSongTimelineStrip::songWidth;
  return time >= duration() ? duration() : time;
}

double SBSongTimeline::positionOfTime(double seconds) const {
  // The inverse of timeAtPosition(), so 50 s of 200 s lies at a quarter of songWidth. Callers must
  // first make sure that the duration is above zero.
  return seconds * SBSongTimelineStrip::songWidth / duration();
}
