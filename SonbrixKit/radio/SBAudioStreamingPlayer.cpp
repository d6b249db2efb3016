/*
 * Plays a post's sound by reading an HLS playlist and queueing its segments one by one on an inner
 * streaming player. items_ keeps the queued segments in order with their start times; the
 * position, the seek target and the end of the post are worked out from it. A seek replaces the
 * inner player, so its options, delegate, queue and gain filter are all set up again. playing_
 * records whether sound is wanted, and an inner player that starts without it is paused. Results
 * reach the caller through the ready, finished and progress blocks.
 */
#include "SonbrixKit/radio/SBAudioStreamingPlayer.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/foundation/SBTimer.h"
#include "SonbrixKit/radio/Logging.h"
#include "platform/media/HlsPlaylistLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

using platform::media::FrameFilterBlock;
using platform::media::MediaTime;
using platform::media::StreamingAudioPlayer;
using platform::media::StreamingPlayerState;

namespace {

const QString loadEvent = QStringLiteral("[SB] loadStreamURL");
const QString segmentEvent = QStringLiteral("[SB] streamSegment");
const QString skippedSegmentEvent = QStringLiteral("[SB] streamSegmentSkipped");
constexpr double bufferSeconds = 12;
// Applies only to players made for a seek; the one made in the constructor gets 0.
constexpr double seekGracePeriod = 2;

// Scales in place, truncating toward zero and holding each sample in its range.
template <typename Sample>
void scaleSamples(Sample* samples, int count, double factor) {
  // The limits are doubles so that clamping happens before the cast, where a value out of range
  // would be undefined behaviour. For 16-bit samples, 30000 at a factor of 2 becomes 32767, and -3
  // at 0.5 becomes -1.
  constexpr double lowest = std::numeric_limits<Sample>::min();
  constexpr double highest = std::numeric_limits<Sample>::max();
  for (int i = 0; i < count; ++i)
    samples[i] = static_cast<Sample>(std::clamp(std::trunc(samples[i] * factor), lowest, highest));
}

}  // namespace

SBAudioStreamingPlayer::SBAudioStreamingPlayer(std::shared_ptr<platform::media::AudioOutput> output)
    : output_(std::move(output)) {
  createPlayer(0);
}

SBAudioStreamingPlayer::~SBAudioStreamingPlayer() { teardown(); }

void SBAudioStreamingPlayer::createPlayer(double gracePeriodAfterSeek) {
  StreamingAudioPlayer::Options options;
  options.flushQueueOnSeek = true;
  options.bufferSeconds = bufferSeconds;
  options.gracePeriodAfterSeek = gracePeriodAfterSeek;
  player_ = StreamingAudioPlayer::create(options, output_);
  player_->setVolume(1.0f);
  player_->setDelegate(this);
}

// The delegate goes first, so disposal sends no callbacks here. player_ keeps pointing at the
// disposed player until createPlayer replaces it.
void SBAudioStreamingPlayer::disposePlayer() {
  if (!player_) return;
  player_->setDelegate(nullptr);
  player_->dispose();
}

void SBAudioStreamingPlayer::loadStreamURL(const QUrl& url) {
  // An empty URL skips only the event; the load is still attempted.
  if (!url.isEmpty()) {
    QXAAnalytics::trackEvent(loadEvent, QVariantMap{{QStringLiteral("url"), url.toString(QUrl::FullyEncoded)}});
  }
  items_.clear();
  player_->pause();
  // A weak pointer, so a pending load does not keep this object alive; a result that arrives after
  // its end is dropped.
  std::weak_ptr<SBAudioStreamingPlayer> weak = weak_from_this();
  loader_ = platform::media::HlsPlaylistLoader::load(
      url, [weak](std::optional<platform::media::HlsPlaylist> playlist, const platform::foundation::Error& error) {
        const auto self = weak.lock();
        if (!self) return;
        self->loader_.reset();
        self->playlistModel_ = std::move(playlist);
        if (!self->playlistModel_) {
          qCWarning(lcSonbrixRadio) << "The post's audio playlist cannot be read:" << error.description();
          return self->reportNotReady();
        }
        self->queueSegments(*self->playlistModel_);
      });
}

void SBAudioStreamingPlayer::queueSegments(const platform::media::HlsPlaylist& playlist) {
  double start = 0;
  for (const platform::media::HlsSegment& segment : playlist.segments()) {
    const QVariantMap properties{{QStringLiteral("url"), segment.url.toString(QUrl::FullyEncoded)},
                                 {QStringLiteral("duration"), segment.duration}};
    QXAAnalytics::trackEvent(segmentEvent, properties);
    // A segment that is too short is left out of the timeline as well as the queue. Durations of
    // 10, one below shortestSegment, and 6 give two items, starting at 0 and 10, and a total of
    // 16.
    if (segment.duration < shortestSegment) {
      QXAAnalytics::trackEvent(skippedSegmentEvent, properties);
      continue;
    }
    auto item = std::make_shared<SBAudioStreamingPlayerItem>();
    item->initialTime = start;
    item->dataSource = std::make_shared<platform::media::StreamingDataSource>(segment.url);
    // seekToProgressTime later reads this hint to find where the item ends.
    item->dataSource->setDurationHint(segment.duration);
    // The item doubles as the queue id, so position, the fade and didFinishPlaying can recognise
    // it by pointer.
    player_->queue(item->dataSource, item);
    items_.push_back(item);
    start += segment.duration;
  }
  duration_ = MediaTime::withSeconds(start, MediaTime::nanosecondScale);
  // Installed after the loop because the fade needs to know the last item.
  installGainFilter();
  // A playlist that is empty or has only skipped segments counts as not ready.
  if (items_.empty()) reportNotReady();
}

void SBAudioStreamingPlayer::reportNotReady() {
  if (performBlockOnReadyToPlay_) performBlockOnReadyToPlay_(false);
}

// Turns decibels into an amplitude factor: -6, when within the limits, gives 10 to the power -0.3,
// about 0.5. Zero and non-finite values give 1, which leaves the sound as it is.
double SBAudioStreamingPlayer::replayGainScale(double decibels) {
  if (!std::isfinite(decibels) || decibels == 0) return 1;
  return std::pow(10.0, std::clamp(decibels, lowestReplayGain, highestReplayGain) / 20);
}

void SBAudioStreamingPlayer::installGainFilter() {
  const double factor = replayGainScale(replayGain_);
  const double fade = std::max(fadeOutDuration_, 0.0);
  // With no gain to apply and no fade, the player is left without a filter, which spares the work
  // on each block.
  if (factor == 1 && fade <= 0) return;
  // Used as an identity to compare with, never dereferenced. It stays null when nothing is queued.
  const void* lastItem = items_.empty() ? nullptr : items_.back().get();
  player_->appendFrameFilter(replayGainFilterName, replayGainFilter(factor, fade, lastItem));
}

StreamingAudioPlayer::FrameFilter SBAudioStreamingPlayer::replayGainFilter(double factor, double fadeSeconds,
                                                                           const void* lastItem) {
  // The filter captures plain values and not this object, so it does not rely on the object's
  // lifetime.
  return [factor, fadeSeconds, lastItem](const FrameFilterBlock& block) {
    double gain = factor;
    if (fadeSeconds > 0 && block.item == lastItem) {
      // The gain falls in a straight line over the last fadeSeconds of the last item. With a
      // 4-second fade on a 10-second item it is full until 6, a quarter at 9 and zero at 10.
      gain *= std::clamp(block.itemDuration - block.itemProgress, 0.0, fadeSeconds) / fadeSeconds;
    }
    // The channel check also keeps the division below from dividing by zero.
    if (gain == 1 || block.channelsPerFrame <= 0) return;
    const int count = block.frameCount * block.channelsPerFrame;
    // Gives the bytes per sample: a 4-byte frame with 2 channels holds 2-byte samples. Sizes other
    // than 2 and 4 pass through unchanged.
    switch (block.bytesPerFrame / block.channelsPerFrame) {
      case 2:
        return scaleSamples(static_cast<int16_t*>(block.samples), count, gain);
      case 4:
        return scaleSamples(static_cast<int32_t*>(block.samples), count, gain);
      default:
        return;
    }
  };
}

void SBAudioStreamingPlayer::play() {
  if (!player_ || isPlaying()) return;
  // Set before resuming, because stateChanged pauses a player that reports Playing while this is
  // false.
  playing_ = true;
  player_->resume();
}

void SBAudioStreamingPlayer::pause() {
  if (!player_ || !isPlaying()) return;
  playing_ = false;
  player_->pause();
}

bool SBAudioStreamingPlayer::isPlaying() const { return player_ && player_->state() == StreamingPlayerState::Playing; }

bool SBAudioStreamingPlayer::isReadyToPlay() const { return player_ && isRunningState(player_->state()); }

// The inner player reports progress within the current segment, so that segment's start is added:
// 3 seconds into the third of three 10-second segments is 23. When the current item is not in
// items_, the bare progress is returned.
double SBAudioStreamingPlayer::position() const {
  if (!player_) return 0;
  const auto current = player_->currentlyPlayingItemId();
  const auto item =
      std::find_if(items_.begin(), items_.end(), [&](const auto& candidate) { return candidate == current; });
  return player_->progress() + (item == items_.end() ? 0 : (*item)->initialTime);
}

MediaTime SBAudioStreamingPlayer::currentTime() const {
  return MediaTime::withSeconds(position(), MediaTime::nanosecondScale);
}

void SBAudioStreamingPlayer::seekToProgressTime(double seconds) {
  // No progress is reported while the player is being swapped; the timer resumes at the end, once
  // the target is set.
  if (timeObserver_) timeObserver_->pause();
  disposePlayer();
  createPlayer(seekGracePeriod);
  // Finds the first segment that ends after the wanted time. With 10-second segments, 25 lands 5
  // seconds into the third, and exactly 10 lands at the start of the second. A negative time picks
  // the first, and the max below holds its offset at 0.
  const auto target = std::find_if(items_.begin(), items_.end(), [seconds](const auto& item) {
    return item->initialTime + item->dataSource->durationHint() > seconds;
  });
  // Past the end the new player stays empty and silent, its progress paused.
  if (target == items_.end()) return;
  // A seek leaves the sound paused: when the new player starts, stateChanged pauses it unless play
  // has been called by then.
  playing_ = false;
  player_->setDataSource((*target)->dataSource, *target);
  player_->seekToTime(std::max(seconds - (*target)->initialTime, 0.0));
  // Queued only after the seek, because flushQueueOnSeek would drop whatever was already waiting.
  for (auto later = target + 1; later != items_.end(); ++later) player_->queue((*later)->dataSource, *later);
  // The earlier filter belonged to the disposed player.
  installGainFilter();
  if (timeObserver_) timeObserver_->resume();
}

void SBAudioStreamingPlayer::seekToTime(const MediaTime& time, const std::function<void(bool finished)>& completion) {
  seekToProgressTime(time.seconds());
  // Runs before this method returns and does not wait for sound from the new position.
  if (completion) completion(true);
}

void SBAudioStreamingPlayer::setNotificationInterval(double interval, ProgressBlock block) {
  progressNotificationBlock_ = std::move(block);
  // The former timer is stopped before it is replaced, so only one reports progress.
  if (timeObserver_) timeObserver_->invalidate();
  timeObserver_ = std::make_unique<SBTimer>();
  std::weak_ptr<SBAudioStreamingPlayer> weak = weak_from_this();
  // An interval of zero or less becomes 1 second.
  timeObserver_->scheduledTimerWithTimeInterval(interval > 0 ? interval : 1, true, [weak] {
    const auto self = weak.lock();
    if (self && self->progressNotificationBlock_) self->progressNotificationBlock_(std::max(self->position(), 0.0));
  });
}

// Silences the delegate before pausing and clearing, so that taking the queue apart is not
// reported to the caller as the end of the post. The blocks are dropped as well, which releases
// whatever they captured.
void SBAudioStreamingPlayer::teardown() {
  if (player_) {
    player_->setDelegate(nullptr);
    player_->pause();
    player_->clearQueue();
  }
  disposePlayer();
  loader_.reset();
  if (timeObserver_) timeObserver_->invalidate();
  progressNotificationBlock_ = nullptr;
  performBlockOnReadyToPlay_ = nullptr;
  performBlockOnFinishedPlaying_ = nullptr;
}

QString SBAudioStreamingPlayer::logFromState(StreamingPlayerState state) {
  switch (state) {
    case StreamingPlayerState::Ready:
      return QStringLiteral("ready");
    case StreamingPlayerState::Running:
      return QStringLiteral("running");
    case StreamingPlayerState::Playing:
      return QStringLiteral("playing");
    case StreamingPlayerState::Buffering:
      return QStringLiteral("buffering");
    case StreamingPlayerState::Paused:
      return QStringLiteral("paused");
    case StreamingPlayerState::Stopped:
      return QStringLiteral("stopped");
    case StreamingPlayerState::Error:
      return QStringLiteral("error");
    case StreamingPlayerState::Disposed:
      return QStringLiteral("disposed");
  }
  // Reached only by a value outside the listed states. Leaving out a default case lets the
  // compiler warn when a new state is not handled.
  return QStringLiteral("STATE N/A");
}

void SBAudioStreamingPlayer::didStartPlaying(const ItemId& item) {
  // The cast relies on each queued id being an SBAudioStreamingPlayerItem, as queueSegments and
  // seekToProgressTime make sure.
  const auto* segment = static_cast<const SBAudioStreamingPlayerItem*>(item.get());
  qCDebug(lcSonbrixRadio) << "Playing the segment at" << (segment ? segment->initialTime : 0) << "s";
}

void SBAudioStreamingPlayer::stateChanged(StreamingPlayerState state, StreamingPlayerState) {
  if (state != StreamingPlayerState::Playing) return;
  if (!playing_) player_->pause();
  // Readiness is announced once; the player made for a later seek reaches Playing without
  // announcing it again.
  if (initialized_) return;
  initialized_ = true;
  if (performBlockOnReadyToPlay_) performBlockOnReadyToPlay_(true);
}

void SBAudioStreamingPlayer::didFinishPlaying(const ItemId& item, platform::media::StreamingFinishReason reason, double,
                                              double) {
  // An earlier segment that ends is just a hand-over to the next. The empty check comes first
  // because back() on an empty vector is undefined.
  if (items_.empty() || item != items_.back()) return;
  // The last segment failed and none played before it: the post has no sound to
  // give, which the caller hears as for a playlist that cannot be read.
  if (reason == platform::media::StreamingFinishReason::Error && !initialized_) return reportNotReady();
  // An error in the last segment also ends up here if sound had played before, so the caller still
  // hears that the post is over.
  if (performBlockOnFinishedPlaying_) performBlockOnFinishedPlaying_();
}

// Only logs; the caller hears of a failure through didFinishPlaying, when the last segment ends.
void SBAudioStreamingPlayer::unexpectedError(const platform::foundation::Error& error) {
  qCWarning(lcSonbrixRadio) << "The stream failed:" << error.description();
}
