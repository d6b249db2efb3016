#pragma once

#include "SonbrixKit/radio/SBHLSMediaPlayerItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MediaTime.h"
#include "platform/media/Player.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::media {
class AudioOutput;
class HlsAudioSource;
class HlsPlaylistLoader;
}  // namespace platform::media

// Plays a post's HLS audio as one composition: the segments' audio joined end to
// end as one stream (fetched a bounded stretch ahead of where it plays, decoded
// as one, so the joins cannot be heard) and played levelled by a processing tap.
// A stream whose first segment cannot be played is reported not ready (the
// platform player cannot stream a playlist address itself). Nothing in the
// program opens it yet. Made with std::make_shared; main thread, blocks run there.
class SBHLSMediaPlayer : public std::enable_shared_from_this<SBHLSMediaPlayer> {
 public:
  using ReadyBlock = std::function<void(bool ready)>;
  using FinishedBlock = std::function<void()>;
  using ProgressBlock = std::function<void(double seconds)>;

  // With a null output, the default output.
  explicit SBHLSMediaPlayer(std::shared_ptr<platform::media::AudioOutput> output = nullptr);
  ~SBHLSMediaPlayer();

  // Reads the playlist, fetches the first segment and builds the player in the
  // background; `completion` runs once the player item exists, the ready block
  // once it is ready (or at once with NO when nothing can play).
  void loadHLSStreamURL(const QUrl& url, std::function<void()> completion);
  void play();
  void pause();
  bool isPlaying() const;
  bool isReadyToPlay() const;
  platform::media::MediaTime currentTime() const;
  platform::media::MediaTime duration() const { return duration_; }
  void seekToProgressTime(double seconds);
  // Pauses, and seeks once the sound at `time` has arrived.
  void seekToTime(const platform::media::MediaTime& time, std::function<void(bool finished)> completion);
  // Calls `block` with the position every `interval` seconds (1 s when 0 or less).
  void setNotificationInterval(double interval, ProgressBlock block);
  void teardown();

  double replayGain() const { return replayGain_; }
  void setReplayGain(double decibels) { replayGain_ = decibels; }
  double replayPeak() const { return replayPeak_; }
  void setReplayPeak(double peak) { replayPeak_ = peak; }
  void setPerformBlockOnReadyToPlay(ReadyBlock block) { performBlockOnReadyToPlay_ = std::move(block); }
  void setPerformBlockOnFinishedPlaying(FinishedBlock block) { performBlockOnFinishedPlaying_ = std::move(block); }
  const std::shared_ptr<platform::media::Player>& player() const { return player_; }
  const std::vector<std::shared_ptr<SBHLSMediaPlayerItem>>& items() const { return items_; }
  // The joined segments' sound the composition plays; null before the playlist is read.
  const std::shared_ptr<platform::media::HlsAudioSource>& stream() const { return stream_; }

 private:
  void loadSegments(const platform::media::HlsPlaylist& playlist, std::function<void()> completion);
  void buildComposition(const std::function<void()>& completion);
  void reportNotReady();
  void removeTimeObserver();

  std::shared_ptr<platform::media::AudioOutput> output_;
  double replayGain_ = 0;
  double replayPeak_ = 0;
  ReadyBlock performBlockOnReadyToPlay_;
  FinishedBlock performBlockOnFinishedPlaying_;
  std::shared_ptr<platform::media::Player> player_;
  platform::media::Player::TimeObserver timeObserver_;
  ProgressBlock progressNotificationBlock_;
  std::shared_ptr<platform::media::HlsPlaylistLoader> loader_;
  std::vector<std::shared_ptr<SBHLSMediaPlayerItem>> items_;
  std::shared_ptr<platform::media::HlsAudioSource> stream_;
  double startTime_ = 0;
  platform::media::MediaTime duration_ = platform::media::MediaTime::zero();
  platform::foundation::Observation statusObservation_;
  platform::foundation::Observation endObservation_;
};
