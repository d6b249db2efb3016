#pragma once

#include "platform/audio/MultichannelMixerUnit.h"
#include "platform/foundation/Error.h"
#include "platform/media/AudioFormat.h"

#include <QString>

#include <atomic>
#include <memory>
#include <vector>

namespace platform::audio {

// A channel of a live audio controller that plays one audio file, decoded whole
// into memory when the controller takes the channel, with its own volume and pan.
// Transport and levels are set from the main thread and read by the render
// thread; `load` and `prepare` run before the controller renders the channel.
class AudioFilePlayer {
 public:
  // Reads the file's own format; false with `error` when it cannot be opened.
  static bool readFileFormat(const QString& path, media::PcmFormat* format, foundation::Error* error);
  // Null with `error` when the file cannot be opened.
  static std::shared_ptr<AudioFilePlayer> create(const QString& path, foundation::Error* error);

  // Use `create`, or `readFileFormat` first in a subclass's factory.
  AudioFilePlayer(QString path, const media::PcmFormat& fileFormat);
  virtual ~AudioFilePlayer() = default;
  AudioFilePlayer(const AudioFilePlayer&) = delete;
  AudioFilePlayer& operator=(const AudioFilePlayer&) = delete;

  const QString& path() const { return path_; }
  const media::PcmFormat& fileAudioDescription() const { return fileFormat_; }
  // The format the channel delivers its audio in to a controller of `controllerFormat`: that format by default.
  virtual media::PcmFormat audioDescription(const media::PcmFormat& controllerFormat) const;

  // Decodes the file in `audioDescription(controllerFormat)` and readies the
  // channel to render into `controllerFormat`'s channels in blocks of at most `maxFrames`.
  bool load(const media::PcmFormat& controllerFormat, int maxFrames, foundation::Error* error);

  bool loop() const { return loop_.load(std::memory_order_relaxed); }
  void setLoop(bool loop) { loop_.store(loop, std::memory_order_relaxed); }
  bool playing() const { return playing_.load(std::memory_order_relaxed); }
  // Plays from the current time at once; NO stops, keeping the current time.
  void setPlaying(bool playing);
  // Plays from the current time once the device clock (seconds) reaches `hostTime`.
  void playAtTime(double hostTime);
  double volume() const;
  void setVolume(double volume);  // 0 to 1
  double pan() const;
  void setPan(double pan);  // -1 (left) to 1 (right)
  // Seconds into the file; 0 before `load`.
  double currentTime() const;
  void setCurrentTime(double seconds);
  double duration() const;

  // Render thread: adds `frames` frames starting at device time `hostTime` (seconds) into `output`.
  void render(float* const* output, int frames, double hostTime);

 private:
  QString path_;
  media::PcmFormat fileFormat_;
  double sampleRate_ = 0;
  std::vector<std::vector<float>> audio_;  // as delivered, one vector per channel
  std::vector<std::vector<float>> scratch_;
  std::vector<float*> scratchChannels_;
  MultichannelMixerUnit mixer_;
  std::atomic<bool> playing_ = false;
  std::atomic<bool> loop_ = false;
  std::atomic<double> startHostTime_;
  std::atomic<long long> position_ = 0;  // frames
};

}  // namespace platform::audio
