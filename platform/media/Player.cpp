/*
 * Plays an item against a clock, showing its frames and sounding its audio. The position is not
 * stored while playing: it is the anchor's item time plus the clock time since the anchor,
 * multiplied by the rate, so changes of rate, clock, looping or position set a new anchor and
 * restart the renderers they affect. A timer and the clock's own moves drive tick, which completes
 * pending seeks and prerolls, shows the due frame, fires observers and notices the end. Sources
 * are checked on a background queue, and the result returns to the main queue before any renderer
 * is made.
 */
#include "platform/media/Player.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/media/Asset.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/Clock.h"
#include "platform/media/Composition.h"
#include "platform/media/Logging.h"
#include "platform/media/MediaError.h"
#include "platform/media/PlayerAudioRenderer.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/PlayerVideoRenderer.h"
#include "platform/media/VideoComposition.h"

#include <QSet>
#include <QTimer>

#include <cmath>

namespace platform::media {

using foundation::DispatchQueue;

namespace {

constexpr int32_t timelineScale = 1000000000;
// How often a player looks at the time while something is due: playing, a seek or a
// preroll waiting for its picture.
constexpr int tickMilliseconds = 5;

MediaTime timeOfSeconds(double seconds) { return MediaTime::withSeconds(seconds, timelineScale); }

// Opens every file the composition reads, off the main thread; the first failure, if any.
// An audio source answers for itself when it is read.
foundation::Error checkSources(const Composition& composition) {
  // A set, so that a file used by many segments is opened once.
  QSet<QString> paths;
  for (const auto& track : composition.tracks()) {
    for (const auto& segment : track->segments()) {
      if (!segment.sourcePath.isEmpty()) paths.insert(segment.sourcePath);
    }
  }
  for (const QString& path : paths) {
    foundation::Error error;
    if (!Asset::open(path, &error)) return error;
  }
  return {};
}

}  // namespace

// The method that adds an entry fills one of the two handlers, which tells the kinds apart.
// Entries are shared so that a list copied for firing keeps them alive after removal.
struct Player::TimeObserverEntry {
  int id = 0;
  MediaTime interval = MediaTime::invalid();  // periodic
  std::vector<MediaTime> times;               // boundary
  std::function<void(const MediaTime&)> periodic;
  std::function<void()> boundary;
};

std::shared_ptr<Player> Player::create(std::shared_ptr<PlayerItem> item, std::shared_ptr<AudioOutput> output) {
  std::shared_ptr<Player> player(new Player(output ? std::move(output) : AudioOutput::defaultOutput()));
  // This cannot move into the constructor: it uses weak_from_this, which works once a shared
  // pointer owns the player.
  if (item) player->replaceCurrentItem(std::move(item));
  return player;
}

Player::Player(std::shared_ptr<AudioOutput> output) : output_(std::move(output)), status_(Status::ReadyToPlay) {
  ticker_ = std::make_unique<QTimer>();
  ticker_->setInterval(tickMilliseconds);
  QObject::connect(ticker_.get(), &QTimer::timeout, [this] { tick(); });
}

Player::~Player() {
  ticker_->stop();
  stopRenderers();
  if (item_) {
    item_->currentTimeSource_ = nullptr;
    item_->mixChanged_ = nullptr;
  }
}

foundation::Observation Player::observeStatus(std::function<void(Status)> handler) {
  return statusObservers_.add(std::move(handler));
}

foundation::Observation Player::observeRate(std::function<void(double, double)> handler) {
  return rateObservers_.add(std::move(handler));
}

foundation::Observation Player::observeFrames(std::function<void()> handler) {
  return frameObservers_.add(std::move(handler));
}

std::shared_ptr<Clock> Player::masterClock() const {
  if (masterClock_) return masterClock_;
  return output_ ? output_->clock() : hostTimeClock();
}

void Player::setMasterClock(std::shared_ptr<Clock> clock) {
  // Read against the old clock before the swap. The two clocks' readings need not be related, so
  // the anchor is then set anew in the new clock's time.
  const MediaTime position = currentTime();
  masterClock_ = std::move(clock);
  anchorItem_ = position;
  anchorClock_ = clockNow();
  lastTick_ = position.seconds();
  observeClock();
  if (rate_ > 0) restartAudio();
}

double Player::clockNow() const { return masterClock()->currentTime(); }

bool Player::isDriven() const { return masterClock()->isDriven(); }

double Player::durationSeconds() const {
  const MediaTime duration = item_ ? item_->duration() : MediaTime::invalid();
  return duration.isNumeric() ? duration.seconds() : 0.0;
}

// Keeps counting past the duration when looping. From an anchor of 2 s at clock time 100 and rate
// 0.5, clock time 104 gives 4 s. Before the anchor's clock time, as with a start set for later,
// the position waits at the anchor.
double Player::unwrappedSecondsAt(double clockTime) const {
  const double start = anchorItem_.seconds();
  if (rate_ <= 0 || endReached_ || clockTime <= anchorClock_) return start;
  return start + (clockTime - anchorClock_) * rate_;
}

// For an item of 5 s, 12 s becomes 2 s when looping and stays at 5 s when not.
MediaTime Player::itemTimeOfUnwrapped(double unwrapped) const {
  const double duration = durationSeconds();
  if (loops_ && duration > 0) return timeOfSeconds(std::fmod(unwrapped, duration));
  return timeOfSeconds(std::min(unwrapped, duration));
}

MediaTime Player::currentTime() const {
  if (!item_) return MediaTime::zero();
  // A still player answers the very time it was sent to.
  if (rate_ <= 0 || endReached_ || clockNow() <= anchorClock_) return anchorItem_;
  return itemTimeOfUnwrapped(unwrappedSecondsAt(clockNow()));
}

int Player::loopCount() const {
  const double duration = durationSeconds();
  if (!loops_ || duration <= 0) return 0;
  // The small addition keeps rounding from losing a pass: 14.9999999999 s of a 5 s item counts as
  // 3. The count starts over when a new anchor is taken from currentTime, which is already
  // wrapped.
  return static_cast<int>(std::floor(unwrappedSecondsAt(clockNow()) / duration + 1e-9));
}

void Player::setLooping(bool loops) {
  if (loops_ == loops) return;
  // Must be read before the flag changes, as the flag decides whether the time wraps or stops at
  // the end.
  const MediaTime position = currentTime();
  loops_ = loops;
  anchorItem_ = position;
  anchorClock_ = clockNow();
  restartRenderers(position);
}

// Items

void Player::replaceCurrentItem(std::shared_ptr<PlayerItem> item) {
  if (item == item_) return;
  stopRenderers();
  // Whoever waits for a picture of the old item is told false, since that picture will not come.
  cancelPendingPrerolls();
  failPendingSeeks();
  if (item_) {
    item_->currentTimeSource_ = nullptr;
    item_->mixChanged_ = nullptr;
  }
  item_ = std::move(item);
  // Looping belongs to the item being replaced and is switched off, while rate_ is left as it was.
  loops_ = false;
  anchorItem_ = MediaTime::zero();
  anchorClock_ = clockNow();
  timelineScheduled_ = false;
  lastTick_ = 0;
  endReached_ = false;
  setCurrentFrame({});
  if (!item_) return;
  const std::weak_ptr<Player> weakSelf = weak_from_this();
  // The item's callbacks hold the player weakly, so an item kept elsewhere does not keep the
  // player alive.
  item_->currentTimeSource_ = [weakSelf] {
    const auto self = weakSelf.lock();
    return self ? self->currentTime() : MediaTime::zero();
  };
  item_->mixChanged_ = [weakSelf] {
    if (const auto self = weakSelf.lock()) self->mixChanged();
  };
  prepareItem();
}

void Player::prepareItem() {
  // An item whose status is already settled is not checked again; itemReady does nothing for one
  // that has failed.
  if (item_->status() != PlayerItem::Status::Unknown) {
    itemReady();
    return;
  }
  const auto composition = item_->asset();
  const std::weak_ptr<Player> weakSelf = weak_from_this();
  const std::weak_ptr<PlayerItem> weakItem = item_;
  DispatchQueue::global().async([composition, weakSelf, weakItem] {
    const foundation::Error error =
        composition ? checkSources(*composition)
                    : mediaError(MediaErrorCode::Unsupported, QStringLiteral("The player item has no asset."));
    DispatchQueue::main().async([error, weakSelf, weakItem] {
      const auto item = weakItem.lock();
      // Nobody holds the item any more, so there is no status to set.
      if (!item) return;
      if (!error.domain.isEmpty()) {
        qCWarning(lcPlayer) << "The player item cannot be played:" << error.description();
        item->setStatus(PlayerItem::Status::Failed, error);
        return;
      }
      item->setStatus(PlayerItem::Status::ReadyToPlay);
      const auto self = weakSelf.lock();
      // Another item may have been set during the check. This one still gets its status, but the
      // renderers start only for the current item.
      if (self && self->item_ == item) self->itemReady();
    });
  });
}

void Player::itemReady() {
  if (!item_ || item_->status() != PlayerItem::Status::ReadyToPlay) return;
  observeClock();
  restartRenderers(currentTime());
}

void Player::mixChanged() {
  if (!item_ || item_->status() != PlayerItem::Status::ReadyToPlay) return;
  const MediaTime position = currentTime();
  anchorItem_ = position;
  anchorClock_ = clockNow();
  // The old renderer has to go first, because makeAudio keeps an existing one. The video renderer
  // is untouched, so the picture runs on.
  audio_.reset();
  makeAudio();
  restartAudio();
}

// Renderers

void Player::makeAudio() {
  if (!output_ || audio_ || !item_) return;
  audio_ = std::make_unique<AudioRenderer>(output_, item_->asset(), item_->mixHolder(), isDriven());
  audio_->setVolume(volume_);
}

void Player::restartAudio() {
  if (!item_ || item_->status() != PlayerItem::Status::ReadyToPlay) return;
  makeAudio();
  if (!audio_) return;
  // Cued even when the sound is not started below, so a paused renderer stands at the right place.
  audio_->cue(anchorItem_, loops_);
  // The renderer plays at normal speed: at any other rate it would drift from the timeline.
  if (rate_ != 1.0 || endReached_) return;
  const auto outputClock = output_->clock();
  // Carries the wait until the anchor over to the output's clock and starts early by the latency.
  // With the output clock at 50 s, the anchor 2 s ahead and 0.1 s of latency, rendering starts at
  // 51.9 s to be heard at 52 s.
  const double renderTime = outputClock->currentTime() + (anchorClock_ - clockNow()) - output_->latency();
  // A timeline scheduled for a given clock time stays fixed, so late sound skips ahead to meet it.
  // Otherwise the sound plays from its cue, and followLateSound moves the timeline instead.
  audio_->start(renderTime,
                timelineScheduled_ ? AudioRenderer::LateStart::SkipAhead : AudioRenderer::LateStart::PlayFromCue);
}

// Moving the anchor later sets the position back to where the sound is: with 0.2 s of lateness,
// one second after the old anchor at normal speed counts as 0.8 s.
void Player::followLateSound() {
  const double lateness = audio_ ? audio_->takeLateness() : 0;
  if (lateness > 0) anchorClock_ += lateness;
}

void Player::restartRenderers(const MediaTime& itemTime) {
  if (!item_ || item_->status() != PlayerItem::Status::ReadyToPlay) return;
  video_.reset();
  // Makes updateFrame show the new renderer's first frame even if its time equals the last one's;
  // until then the old picture stays.
  frameOutdated_ = true;
  auto videoComposition = item_->videoComposition();
  if (!videoComposition) videoComposition = VideoRenderer::plainVideoComposition(*item_->asset());
  if (videoComposition) {
    video_ = std::make_unique<VideoRenderer>(item_->asset(), std::move(videoComposition), itemTime, loops_);
  }
  restartAudio();
  scheduleTicks();
}

void Player::stopRenderers() {
  audio_.reset();
  video_.reset();
}

// Rate

void Player::setRate(double rate) { changeRate(rate, MediaTime::invalid(), clockNow(), false); }

void Player::setRate(double rate, const MediaTime& itemTime, double hostTime) {
  changeRate(rate, itemTime, hostTime, true);
}

// An invalid itemTime keeps the present position. hostTime is a time of the master clock and may
// lie ahead, in which case the position holds until then.
void Player::changeRate(double rate, const MediaTime& itemTime, double hostTime, bool scheduled) {
  timelineScheduled_ = scheduled;
  const double oldRate = rate_;
  // Both readings of currentTime need the old rate and anchor, so they come before the assignments
  // below.
  const MediaTime position = itemTime.isValid() ? itemTime : currentTime();
  const bool jumps = itemTime.isValid() && itemTime != currentTime();
  rate_ = rate;
  anchorItem_ = position;
  anchorClock_ = hostTime;
  lastTick_ = position.seconds();
  // While endReached_ is set the position stands still at the anchor, so a jump or a new start has
  // to clear it.
  if (jumps || (rate > 0 && endReached_)) endReached_ = false;
  // Without a real jump the video renderer is kept and just the audio is cued again.
  if (jumps) {
    restartRenderers(position);
  } else {
    restartAudio();
  }
  if (rate != oldRate) rateObservers_.notify(rate, oldRate);
  firePeriodicObservers(position);
  scheduleTicks();
}

float Player::volume() const { return volume_; }

void Player::setVolume(float volume) {
  // The value is kept here too, so an audio renderer made later starts with it.
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (audio_) audio_->setVolume(volume_);
}

// Seeking and prerolling

void Player::seekToTime(const MediaTime& time, const MediaTime& toleranceBefore, const MediaTime& toleranceAfter,
                        std::function<void(bool)> completion) {
  (void)toleranceBefore;
  (void)toleranceAfter;
  // One seek can be pending at a time; the older one is answered with false.
  failPendingSeeks();
  const double duration = durationSeconds();
  // Held within the item: 12 s in an item of 10 s becomes 10 s, and a time that is no number
  // becomes zero.
  const MediaTime target =
      time.isNumeric() ? std::clamp(time, MediaTime::zero(), timeOfSeconds(duration)) : MediaTime::zero();
  anchorItem_ = target;
  anchorClock_ = clockNow();
  timelineScheduled_ = false;
  lastTick_ = target.seconds();
  endReached_ = false;
  restartRenderers(target);
  // The completion runs from a later tick, not from here. It waits for the new picture just when
  // the item asks for that.
  pendingSeek_ = PendingSeek{std::move(completion), item_ && item_->seekingWaitsForVideoCompositionRendering()};
  scheduleTicks();
}

void Player::failPendingSeeks() {
  if (!pendingSeek_) return;
  auto completion = std::move(pendingSeek_->completion);
  pendingSeek_.reset();
  // Posted rather than called, so the handler cannot re-enter the player while the caller is
  // halfway through changing its state.
  if (completion) DispatchQueue::main().async([completion] { completion(false); });
}

void Player::prerollAtRate(double rate, std::function<void(bool)> completion) {
  (void)rate;
  // Prerolls gather in a list and finish together, where a new seek replaces the one before.
  if (completion) prerollCompletions_.push_back(std::move(completion));
  scheduleTicks();
}

void Player::cancelPendingPrerolls() {
  auto completions = std::move(prerollCompletions_);
  prerollCompletions_.clear();
  for (auto& completion : completions) DispatchQueue::main().async([completion] { completion(false); });
}

// Also true when there is no picture to wait for, as with no item or no video renderer. That
// includes an item still being checked, so finishPending tests the status separately.
bool Player::pictureReady() const {
  return !item_ || item_->status() != PlayerItem::Status::ReadyToPlay || !video_ || video_->hasFrame();
}

void Player::finishPending() {
  const bool ready = item_ && item_->status() == PlayerItem::Status::ReadyToPlay;
  if (pendingSeek_ && (!pendingSeek_->waitsForPicture || (ready && pictureReady()))) {
    // Moved out and cleared before it is called, so the handler can start another seek without
    // having it wiped here.
    auto completion = std::move(pendingSeek_->completion);
    pendingSeek_.reset();
    // The picture is put up before the completion runs, so the handler already finds it if it has
    // arrived.
    updateFrame(currentTime().seconds(), false);
    firePeriodicObservers(currentTime());
    if (completion) completion(true);
  }
  if (!prerollCompletions_.empty() && ready && pictureReady()) {
    auto completions = std::move(prerollCompletions_);
    prerollCompletions_.clear();
    updateFrame(currentTime().seconds(), false);
    for (auto& completion : completions) completion(true);
  }
}

// Time observers

Player::TimeObserver Player::addPeriodicTimeObserver(const MediaTime& interval,
                                                     std::function<void(const MediaTime&)> handler) {
  auto entry = std::make_shared<TimeObserverEntry>();
  entry->id = nextObserverId_++;
  entry->interval = interval;
  entry->periodic = std::move(handler);
  timeObservers_.push_back(entry);
  scheduleTicks();
  return {entry->id};
}

Player::TimeObserver Player::addBoundaryTimeObserver(std::vector<MediaTime> times, std::function<void()> handler) {
  auto entry = std::make_shared<TimeObserverEntry>();
  entry->id = nextObserverId_++;
  entry->times = std::move(times);
  entry->boundary = std::move(handler);
  timeObservers_.push_back(entry);
  return {entry->id};
}

void Player::removeTimeObserver(TimeObserver observer) {
  std::erase_if(timeObservers_, [&](const auto& entry) { return entry->id == observer.id; });
}

void Player::firePeriodicObservers(const MediaTime& time) {
  // Handlers may add or remove observers, so a copy is walked, and isObserving skips those removed
  // along the way.
  const auto observers = timeObservers_;
  for (const auto& entry : observers) {
    if (entry->periodic && isObserving(entry->id)) entry->periodic(time);
  }
}

bool Player::isObserving(int id) const {
  return std::any_of(timeObservers_.begin(), timeObservers_.end(), [id](const auto& entry) { return entry->id == id; });
}

// Covers the stretch after from up to and including to, in time that keeps counting over loops. An
// observer is called at most once per stretch.
void Player::fireTimeObservers(double from, double to) {
  if (to <= from) return;
  const double duration = durationSeconds();
  const auto observers = timeObservers_;
  for (const auto& entry : observers) {
    if (!isObserving(entry->id)) continue;
    if (entry->periodic) {
      const double interval = entry->interval.seconds();
      // Fires when a multiple of the interval was crossed: with 0.5 s, going from 0.98 to 1.01
      // moves the count from 1 to 2. The small addition absorbs rounding.
      if (interval > 0 && std::floor(to / interval + 1e-9) > std::floor(from / interval + 1e-9))
        entry->periodic(itemTimeOfUnwrapped(to));
      continue;
    }
    for (const MediaTime& boundary : entry->times) {
      const double t = boundary.seconds();
      bool passed = from < t && t <= to;
      if (loops_ && duration > 0) {
        // The latest pass in which the boundary is not beyond to. In a 5 s loop with a boundary at
        // 1 s, going from 10.9 to 11.1 gives pass 2, and 1 + 10 = 11 lies after 10.9.
        const double pass = std::floor((to - t) / duration);
        passed = pass >= 0 && t + pass * duration > from;
      }
      if (passed) {
        entry->boundary();
        break;
      }
    }
  }
}

// The clock

void Player::observeClock() {
  const std::weak_ptr<Player> weakSelf = weak_from_this();
  clockMoves_ = masterClock()->observeMoves([weakSelf](double) {
    const auto deliver = [weakSelf] {
      if (const auto self = weakSelf.lock()) self->tick();
    };
    // A clock may report from another thread; the tick is then passed on to the main queue.
    if (DispatchQueue::main().isCurrent()) {
      deliver();
    } else {
      DispatchQueue::main().async(deliver);
    }
  });
}

// A playing player looks at its clock itself, driven or not: a driven clock's moves
// may come seldom or from elsewhere, and the picture must not wait for something else
// to ask for it.
void Player::scheduleTicks() {
  // The timer runs while something is due and stops otherwise, so an idle player costs no
  // wake-ups.
  const bool due = pendingSeek_ || !prerollCompletions_.empty() || (video_ && frameOutdated_) || rate_ > 0;
  if (due && !ticker_->isActive()) ticker_->start();
  if (!due && ticker_->isActive()) ticker_->stop();
}

void Player::tick() {
  // A handler called below may drop the last outside reference, and the player must last until the
  // method returns.
  const std::shared_ptr<Player> keepAlive = shared_from_this();
  // Comes first, so that the positions computed below already allow for the delay.
  followLateSound();
  finishPending();
  if (item_ && item_->status() == PlayerItem::Status::ReadyToPlay) {
    const double now = unwrappedSecondsAt(clockNow());
    updateFrame(now, isDriven());
    const double from = lastTick_;
    // Stored before the observers run: a handler that seeks sets its own value, which must not be
    // overwritten.
    lastTick_ = now;
    if (rate_ > 0 && !endReached_) fireTimeObservers(from, now);
    const double duration = durationSeconds();
    // A duration of zero also stands for an unknown one, so it does not count as reaching the end.
    if (rate_ > 0 && !endReached_ && !loops_ && duration > 0 && now >= duration) reachEnd();
  }
  scheduleTicks();
}

void Player::reachEnd() {
  // Holds the position at the duration even when the end action leaves the rate above zero.
  endReached_ = true;
  anchorItem_ = item_->duration();
  anchorClock_ = clockNow();
  // A rate observer may replace the item, so this reference keeps it alive for the notification.
  const auto item = item_;
  if (actionAtItemEnd_ == ActionAtItemEnd::Pause) {
    const double oldRate = rate_;
    rate_ = 0;
    if (audio_) audio_->stop();
    rateObservers_.notify(0.0, oldRate);
  }
  foundation::NotificationCenter::defaultCenter().post(PlayerItem::didPlayToEndTimeNotification, item.get());
}

void Player::updateFrame(double unwrapped, bool wait) {
  if (!video_) return;
  const auto frame = video_->frameAt(timeOfSeconds(unwrapped), wait);
  if (!frame) return;
  const bool fresh = frameOutdated_;
  frameOutdated_ = false;
  // The same frame time from the same renderer means the same picture, so the observers are not
  // called again.
  if (!fresh && frame->time == currentFrameTime_) return;
  currentFrameTime_ = frame->time;
  setCurrentFrame(frame->image);
}

void Player::setCurrentFrame(const QImage& image) {
  // Clearing a picture that is already empty is no change and notifies nobody.
  if (image.isNull() && currentFrame_.isNull()) return;
  currentFrame_ = image;
  if (image.isNull()) currentFrameTime_ = MediaTime::invalid();
  frameObservers_.notify();
}

}  // namespace platform::media
