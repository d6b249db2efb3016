#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/AssetWriter.h"

#include <QString>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace platform::audio {

class AudioStream;

// Records the audio session's input into a file for a stretch of the device
// clock. The audio thread only copies the input into a lock-free ring; a writer
// thread of the recorder encodes it. Used from one thread (the main thread).
class AudioRecorder {
 public:
  // Null with `error` when a file of those settings cannot be written at `path`.
  static std::unique_ptr<AudioRecorder> create(const QString& path, const media::AudioWriterSettings& settings,
                                               foundation::Error* error);
  ~AudioRecorder();
  AudioRecorder(const AudioRecorder&) = delete;
  AudioRecorder& operator=(const AudioRecorder&) = delete;

  const QString& path() const { return path_; }
  const media::AudioWriterSettings& settings() const { return settings_; }
  // The device clock, in seconds.
  double deviceCurrentTime() const;

  // Records the `duration` seconds of input that start when the device clock
  // reaches `time` (at once when it has passed); false with `error` when the
  // input cannot be opened or a recording was made already.
  bool recordAtTime(double time, double duration, foundation::Error* error);
  // Ends the recording and closes the file; what was recorded so far stays.
  void stop();
  // From `recordAtTime` until the recording is complete or stopped.
  bool isRecording() const { return recording_.load(std::memory_order_acquire); }
  // Frames of input lost because the writer fell behind.
  long long droppedFrames() const { return dropped_.load(std::memory_order_relaxed); }
  // Why writing failed, once the recording has ended; empty when it did not.
  const foundation::Error& error() const { return error_; }

 private:
  AudioRecorder(QString path, const media::AudioWriterSettings& settings, std::unique_ptr<media::AssetWriter> writer);
  void capture(const float* const* input, int channels, int frames, long long sampleTime, double hostTime);
  void writeLoop();
  // Writes what the ring holds; false when the file refused it.
  bool drain();

  QString path_;
  media::AudioWriterSettings settings_;
  std::unique_ptr<media::AssetWriter> writer_;
  std::unique_ptr<AudioStream> stream_;
  std::thread writerThread_;
  foundation::Error error_;  // writer thread until it ends

  // The recording's window in the stream's frames, fixed by the first cycle (audio thread).
  double startTime_ = 0;
  long long totalFrames_ = 0;
  long long firstFrame_ = -1;
  long long captured_ = 0;

  // Interleaved samples from the audio thread to the writer thread.
  std::vector<float> ring_;
  std::atomic<size_t> written_ = 0;
  std::atomic<size_t> read_ = 0;
  std::atomic<long long> dropped_ = 0;
  std::atomic<bool> complete_ = false;
  std::atomic<bool> recording_ = false;
  std::vector<float> chunk_;  // writer thread
};

}  // namespace platform::audio
