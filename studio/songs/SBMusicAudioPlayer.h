#pragma once

#include <QUrl>

#include <functional>
#include <memory>

class SBAppTimer;

namespace platform::audio {
class AudioDevice;
class AudioStream;
}  // namespace platform::audio

// Plays one local audio file through the audio session's device: play, pause, seek,
// and a position report to one block at a fixed interval and after every seek.
// The file is decoded whole when the player is made. Used on the main thread; the
// device renders on its own thread without locks.
class SBMusicAudioPlayer {
 public:
  // The position in seconds.
  using ProgressBlock = std::function<void(double seconds)>;

  // A file that cannot be decoded leaves a player that is not loaded: it plays
  // nothing and its times read 0. `device` null: the audio session's.
  explicit SBMusicAudioPlayer(const QUrl& file, std::shared_ptr<platform::audio::AudioDevice> device = {});
  ~SBMusicAudioPlayer();
  SBMusicAudioPlayer(const SBMusicAudioPlayer&) = delete;
  SBMusicAudioPlayer& operator=(const SBMusicAudioPlayer&) = delete;

  bool isLoaded() const { return playback_ != nullptr; }
  // Calls `block` at once with whether the file could be loaded.
  void performBlockWhenAssetLoaded(const std::function<void(bool loaded)>& block);
  void play();
  void pause();
  bool isPlaying() const { return stream_ != nullptr; }
  // Moves to `seconds` and reports the new position on a later turn of the main queue.
  void seekToProgressTime(double seconds);

  // Reports every `interval` seconds (1 when it is not above 0) to `block`,
  // replacing the block and interval before.
  void setNotificationInterval(double interval, ProgressBlock block);
  void reportProgress();
  // Pauses and stops the reports.
  void removeProgressInterval();
  const ProgressBlock& progressNotificationBlock() const { return progressNotificationBlock_; }
  SBAppTimer* timeObserver() const { return timeObserver_.get(); }

  double progressTime() const;
  double duration() const;
  float volume() const;
  void setVolume(float volume);  // 0 to 1

  // The end of the file: pauses with the position at the duration.
  void audioPlayerDidFinishPlaying();

 private:
  struct Playback;
  void onTick();

  std::shared_ptr<platform::audio::AudioDevice> device_;
  std::shared_ptr<Playback> playback_;
  std::unique_ptr<platform::audio::AudioStream> stream_;
  ProgressBlock progressNotificationBlock_;
  std::unique_ptr<SBAppTimer> timeObserver_;
  // Reports queued after a seek find it gone once the player is.
  std::shared_ptr<int> lifetime_ = std::make_shared<int>();
};
