#pragma once

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioStreamThread.h"

#include <QElapsedTimer>
#include <QIODevice>
#include <QPointer>

#include <memory>
#include <vector>

class QAudioDevice;
class QAudioSource;

namespace platform::audio {

// A microphone-only stream through Qt Multimedia. The source runs on a thread of
// its own, so a busy main thread never holds the capture back, and the cycles are
// counted from the frames the sound server delivers: every captured frame reaches
// the callback once, stamped on the device clock by its place in the stream, however
// late or in whatever blocks the server hands it over. The callback runs on the
// stream's thread. When the sound server stops the stream (it went away),
// `failed` runs on the main queue.
class QtCaptureStream final : public AudioStream {
 public:
  // Null with `error` when the device cannot record the configuration's format.
  // `deviceClock` is a copy of the device's clock: the same start, so the same time.
  static std::unique_ptr<QtCaptureStream> start(const QAudioDevice& device,
                                                const AudioStreamConfiguration& configuration,
                                                AudioRenderCallback callback, QElapsedTimer deviceClock, float gain,
                                                std::function<void()> failed, foundation::Error* error);
  ~QtCaptureStream() override;

 private:
  QtCaptureStream(const AudioStreamConfiguration& configuration, AudioRenderCallback callback,
                  QElapsedTimer deviceClock, std::function<void()> failed);
  bool open(const QAudioDevice& device, float gain, foundation::Error* error);
  // On the stream's thread: takes in what the source holds and runs every whole cycle.
  void drain();
  void runCycle();

  const AudioStreamConfiguration configuration_;
  const AudioRenderCallback callback_;
  const std::function<void()> failed_;
  const QElapsedTimer deviceClock_;
  AudioStreamThread thread_;  // the source hangs from its context
  QAudioSource* source_ = nullptr;
  QPointer<QIODevice> captured_;  // owned by the source, which drops it when the server goes

  // Confined to the stream's thread.
  std::vector<float> pending_;  // interleaved frames not yet handed over
  std::vector<std::vector<float>> input_;
  std::vector<const float*> inputPointers_;
  long long sampleTime_ = 0;  // frames handed over
  double anchor_ = 0;         // the device clock at the stream's first frame
  bool anchored_ = false;
};

}  // namespace platform::audio
