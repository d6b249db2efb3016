#pragma once

#include "SonbrixKit/radio/SBAudioStreamingPlayerItem.h"
#include "platform/media/HlsPlaylist.h"
#include "platform/media/MediaTime.h"
#include "platform/media/StreamingAudioPlayer.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SBTimer;

namespace platform::media {
class AudioOutput;
class HlsPlaylistLoader;
}  // namespace platform::media

// Plays the audio of one post from its HLS playlist: every segment becomes an item
// of a streaming player's queue, levelled by the post's replay gain and faded out
// over the post's last `fadeOutDuration` seconds. Seeking rebuilds the streaming
// player at the right segment. A player is loaded once; the radio tears it down and
// makes a new one for the next post. Made with std::make_shared; main thread only,
// and every block runs there.
class SBAudioStreamingPlayer : public platform::media::StreamingAudioPlayerDelegate,
                               public std::enable_shared_from_this<SBAudioStreamingPlayer> {
 public:
  using ReadyBlock = std::function<void(bool ready)>;
  using FinishedBlock = std::function<void()>;
  using ProgressBlock = std::function<void(double seconds)>;

  static inline const QString replayGainFilterName = QStringLiteral("replayGain");
  // Segments shorter than this are not played.
  static constexpr double shortestSegment = 0.25;
  // What the service's loudness data may ask for, in dB; beyond, it is taken as the bound.
  static constexpr double lowestReplayGain = -24;
  static constexpr double highestReplayGain = 12;

  // With a null output, the default output.
  explicit SBAudioStreamingPlayer(std::shared_ptr<platform::media::AudioOutput> output = nullptr);
  ~SBAudioStreamingPlayer() override;

  // Reads the post's playlist in the background and queues its segments. The ready
  // block then follows with YES once the sound can play, or with NO as soon as the
  // playlist cannot be read, holds nothing to play, or every segment failed, so
  // that the caller can move on.
  void loadStreamURL(const QUrl& url);
  void play();
  void pause();
  bool isPlaying() const;
  bool isReadyToPlay() const;
  platform::media::MediaTime currentTime() const;
  platform::media::MediaTime duration() const { return duration_; }
  void seekToProgressTime(double seconds);
  void seekToTime(const platform::media::MediaTime& time, const std::function<void(bool finished)>& completion);
  // Calls `block` with the position every `interval` seconds (1 s when 0 or less).
  void setNotificationInterval(double interval, ProgressBlock block);
  void teardown();

  double replayGain() const { return replayGain_; }
  void setReplayGain(double decibels) { replayGain_ = decibels; }
  double replayPeak() const { return replayPeak_; }
  void setReplayPeak(double peak) { replayPeak_ = peak; }
  double fadeOutDuration() const { return fadeOutDuration_; }
  void setFadeOutDuration(double seconds) { fadeOutDuration_ = seconds; }
  void setPerformBlockOnReadyToPlay(ReadyBlock block) { performBlockOnReadyToPlay_ = std::move(block); }
  const ReadyBlock& performBlockOnReadyToPlay() const { return performBlockOnReadyToPlay_; }
  void setPerformBlockOnFinishedPlaying(FinishedBlock block) { performBlockOnFinishedPlaying_ = std::move(block); }
  bool playing() const { return playing_; }
  bool initialized() const { return initialized_; }
  const std::shared_ptr<platform::media::StreamingAudioPlayer>& player() const { return player_; }
  const std::optional<platform::media::HlsPlaylist>& playlistModel() const { return playlistModel_; }
  const std::vector<std::shared_ptr<SBAudioStreamingPlayerItem>>& items() const { return items_; }

  // The linear factor of a gain in dB, after bounding it; 1 for 0 dB and for what is no number.
  static double replayGainScale(double decibels);
  static QString logFromState(platform::media::StreamingPlayerState state);
  // The "replayGain" frame filter: scales by `factor`, and fades the item `lastItem`
  // out linearly over its final `fadeSeconds`, on 16- or 32-bit samples, truncating
  // toward zero and holding each sample in its range.
  static platform::media::StreamingAudioPlayer::FrameFilter replayGainFilter(double factor, double fadeSeconds,
                                                                             const void* lastItem);

  void didStartPlaying(const ItemId& item) override;
  void stateChanged(platform::media::StreamingPlayerState state,
                    platform::media::StreamingPlayerState previous) override;
  void didFinishPlaying(const ItemId& item, platform::media::StreamingFinishReason reason, double progress,
                        double duration) override;
  void unexpectedError(const platform::foundation::Error& error) override;

 private:
  void createPlayer(double gracePeriodAfterSeek);
  void disposePlayer();
  void queueSegments(const platform::media::HlsPlaylist& playlist);
  void installGainFilter();
  void reportNotReady();
  double position() const;

  std::shared_ptr<platform::media::AudioOutput> output_;
  bool initialized_ = false;
  bool playing_ = false;
  double replayGain_ = 0;
  double replayPeak_ = 0;
  double fadeOutDuration_ = 0;
  ReadyBlock performBlockOnReadyToPlay_;
  FinishedBlock performBlockOnFinishedPlaying_;
  std::shared_ptr<platform::media::StreamingAudioPlayer> player_;
  std::unique_ptr<SBTimer> timeObserver_;
  ProgressBlock progressNotificationBlock_;
  std::optional<platform::media::HlsPlaylist> playlistModel_;
  std::shared_ptr<platform::media::HlsPlaylistLoader> loader_;
  std::vector<std::shared_ptr<SBAudioStreamingPlayerItem>> items_;
  platform::media::MediaTime duration_ = platform::media::MediaTime::zero();
};
