#pragma once

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioStreamThread.h"

#include <QElapsedTimer>

#include <memory>
#include <vector>

namespace platform::audio {

// A microphone-only stream for a sound server that has no microphone (a desktop
// whose only sources are the monitors of its outputs): silence in whole cycles,
// stamped on the device clock as they fall due, so that a take starts, keeps the
// camera's time and records silence, as it does without a sound server at all.
// The callback runs on the stream's thread, raised as a microphone's is.
class SilentCaptureStream final : public AudioStream {
 public:
  // `deviceClock` is a copy of the device's clock: the same start, so the same time.
  SilentCaptureStream(const AudioStreamConfiguration& configuration, AudioRenderCallback callback,
                      QElapsedTimer deviceClock);
  ~SilentCaptureStream() override;

 private:
  // On the stream's thread: runs every cycle whose last frame has passed.
  void runDueCycles();

  const AudioStreamConfiguration configuration_;
  const AudioRenderCallback callback_;
  const QElapsedTimer deviceClock_;
  const double anchor_;  // the device clock at the stream's first frame
  const std::vector<float> silence_;
  std::vector<const float*> inputPointers_;
  long long sampleTime_ = 0;  // frames handed over; confined to the stream's thread
  AudioStreamThread thread_;  // last: it starts once the rest is ready
};

}  // namespace platform::audio
