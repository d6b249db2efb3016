#pragma once

#include "tests/support/RunLoop.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform::audio {
class NullAudioDevice;
}

namespace testsupport {

// Listening to what players send a null sound device, as a person at the speaker
// would hear it: the device's clock moves in 10 ms steps, the main loop handles what
// became due after each step, and the left channel is read back by device time.
class NullDevicePlayback {
 public:
  NullDevicePlayback(std::shared_ptr<platform::audio::NullAudioDevice> device, double sampleRate)
      : device_(std::move(device)), sampleRate_(sampleRate) {}

  // With `canAdvance`, each step waits until it holds: a player whose sound arrives
  // over the network is given the time a real clock would give it. All the steps
  // together wait no longer than `deadline`: past it the test fails, saying where
  // the play stood, and the call returns false.
  bool playFor(double seconds, const std::function<bool()>& canAdvance = {},
               QDeadlineTimer deadline = patientDeadline()) const;
  double now() const;
  // The left channel between two device times; silence where nothing was rendered.
  std::vector<float> played(double from, double to) const;
  double frequencyOver(double from, double to) const;
  double levelOver(double from, double to) const;
  // The level relative to a steady tone of `amplitude`, in dB.
  double levelDbOver(double from, double to, double amplitude) const;

 private:
  std::shared_ptr<platform::audio::NullAudioDevice> device_;
  double sampleRate_;
};

}  // namespace testsupport
