#pragma once

#include "platform/foundation/ObserverList.h"
#include "platform/media/MediaTime.h"

#include <QImage>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace platform::media {

class AudioOutput;
class Clock;
class PlayerItem;

// Plays one item at a time: its audio mix through an audio output, its
// composed pictures as the current frame, both placed by one timeline on the
// player's master clock (item time = anchor item time + (clock time − anchor
// clock time) × rate). Sound is heard at rate 1 only. Every member runs on the
// main thread, and every observer is called there.
class Player : public std::enable_shared_from_this<Player> {
 public:
  enum class Status { Unknown, ReadyToPlay, Failed };
  // At the item's end: Pause sets the rate to 0; None keeps the rate and holds
  // the end until the next seek.
  enum class ActionAtItemEnd { Pause, None };

  // Identifies a time observer for `removeTimeObserver`; a default token is none.
  struct TimeObserver {
    int id = 0;
    explicit operator bool() const { return id != 0; }
  };

  // `output` null: AudioOutput::defaultOutput(); when there is none, the player is silent.
  static std::shared_ptr<Player> create(std::shared_ptr<PlayerItem> item = {},
                                        std::shared_ptr<AudioOutput> output = {});
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  Status status() const { return status_; }
  [[nodiscard]] foundation::Observation observeStatus(std::function<void(Status)> handler);

  const std::shared_ptr<PlayerItem>& currentItem() const { return item_; }
  // Pauses nothing: the new item plays from zero at the present rate; null empties the player.
  void replaceCurrentItem(std::shared_ptr<PlayerItem> item);

  double rate() const { return rate_; }
  // Plays on from the present position now; when the output's sound begins late,
  // the picture waits for it (as after a seek).
  void setRate(double rate);
  // Plays at `rate` with item time `itemTime` (invalid: the present position)
  // heard and shown at `hostTime` on the master clock; the time before it stays
  // silent and still, and a sound that begins late skips to the time due.
  void setRate(double rate, const MediaTime& itemTime, double hostTime);
  void play() { setRate(1.0); }
  void pause() { setRate(0.0); }
  // Called with (new rate, old rate) on every change, also those the item's end makes.
  [[nodiscard]] foundation::Observation observeRate(std::function<void(double, double)> handler);

  ActionAtItemEnd actionAtItemEnd() const { return actionAtItemEnd_; }
  void setActionAtItemEnd(ActionAtItemEnd action) { actionAtItemEnd_ = action; }

  // 0 to 1, applied to the whole mix.
  float volume() const;
  void setVolume(float volume);

  // The clock the timeline runs on; null: the audio output's clock, else the host-time clock.
  std::shared_ptr<Clock> masterClock() const;
  void setMasterClock(std::shared_ptr<Clock> clock);

  // The item time now; zero without an item.
  MediaTime currentTime() const;

  // Moves to `time` (anywhere within the tolerances; this player lands on it
  // exactly) and calls `completion` on the main queue with true, or with false
  // when a later seek or a new item took its place. Keeps the rate.
  void seekToTime(const MediaTime& time, const MediaTime& toleranceBefore = MediaTime::zero(),
                  const MediaTime& toleranceAfter = MediaTime::zero(), std::function<void(bool)> completion = {});
  // Readies audio and the picture at the present position so that a following
  // setRate starts at once; `completion` true when ready, false when cancelled.
  void prerollAtRate(double rate, std::function<void(bool)> completion);
  void cancelPendingPrerolls();

  // Calls `handler` with the item time every `interval` of item time while it
  // plays, and after seeks and rate changes. Runs until removed.
  TimeObserver addPeriodicTimeObserver(const MediaTime& interval, std::function<void(const MediaTime&)> handler);
  // Calls `handler` when playback passes one of `times` at a positive rate.
  TimeObserver addBoundaryTimeObserver(std::vector<MediaTime> times, std::function<void()> handler);
  void removeTimeObserver(TimeObserver observer);

  // The picture at the present position, upright, as the item composes it;
  // null until the first picture after an item change is ready.
  QImage currentFrame() const { return currentFrame_; }
  bool isReadyForDisplay() const { return !currentFrame_.isNull(); }
  // Called whenever the current frame changes.
  [[nodiscard]] foundation::Observation observeFrames(std::function<void()> handler);

 private:
  friend class PlayerLooper;
  class AudioRenderer;
  class VideoRenderer;
  struct TimeObserverEntry;
  struct PendingSeek {
    std::function<void(bool)> completion;
    bool waitsForPicture = true;
  };

  explicit Player(std::shared_ptr<AudioOutput> output);

  // Looping (PlayerLooper): the timeline wraps from the item's end to zero.
  void setLooping(bool loops);
  int loopCount() const;

  double clockNow() const;
  bool isDriven() const;
  double durationSeconds() const;
  // Item seconds since zero at `clockTime`, counting every loop.
  double unwrappedSecondsAt(double clockTime) const;
  MediaTime itemTimeOfUnwrapped(double unwrapped) const;

  void prepareItem();
  void itemReady();
  void mixChanged();
  void makeAudio();
  void restartAudio();
  // A sound that began later than its output allows moves the timeline after it, so
  // that the picture shows what is heard.
  void followLateSound();
  void restartRenderers(const MediaTime& itemTime);
  void stopRenderers();
  void changeRate(double rate, const MediaTime& itemTime, double hostTime, bool scheduled);
  void failPendingSeeks();
  bool pictureReady() const;
  void finishPending();
  void firePeriodicObservers(const MediaTime& time);
  bool isObserving(int id) const;
  void fireTimeObservers(double fromUnwrapped, double toUnwrapped);
  void observeClock();
  void scheduleTicks();
  void tick();
  void reachEnd();
  void updateFrame(double unwrapped, bool wait);
  void setCurrentFrame(const QImage& image);

  std::shared_ptr<AudioOutput> output_;
  std::shared_ptr<Clock> masterClock_;
  std::shared_ptr<PlayerItem> item_;
  Status status_ = Status::Unknown;
  double rate_ = 0;
  float volume_ = 1;
  ActionAtItemEnd actionAtItemEnd_ = ActionAtItemEnd::Pause;
  bool loops_ = false;

  // The timeline: item time anchorItem_ at master-clock time anchorClock_.
  MediaTime anchorItem_ = MediaTime::zero();
  double anchorClock_ = 0;
  double lastTick_ = 0;  // unwrapped item seconds at the last look
  // The caller placed the timeline on the clock (a rate set for a host time): a sound
  // that comes late skips ahead to keep it. Otherwise the timeline waits for the sound.
  bool timelineScheduled_ = false;
  bool endReached_ = false;
  std::optional<PendingSeek> pendingSeek_;
  std::vector<std::function<void(bool)>> prerollCompletions_;

  std::unique_ptr<AudioRenderer> audio_;
  std::unique_ptr<VideoRenderer> video_;
  bool frameOutdated_ = false;
  QImage currentFrame_;
  MediaTime currentFrameTime_ = MediaTime::invalid();

  std::vector<std::shared_ptr<TimeObserverEntry>> timeObservers_;
  int nextObserverId_ = 1;
  foundation::ObserverList<Status> statusObservers_;
  foundation::ObserverList<double, double> rateObservers_;
  foundation::ObserverList<> frameObservers_;
  std::shared_ptr<void> clockMoves_;
  std::unique_ptr<QTimer> ticker_;
};

}  // namespace platform::media
