#pragma once

#include "platform/media/Clock.h"

#include <functional>
#include <memory>

namespace platform::audio {

class AudioDevice;

// A sound device's clock, in the device's host seconds: the audio clock. It is
// driven when the device is a NullAudioDevice, whose `advance` then moves it.
class DeviceClock final : public media::Clock {
 public:
  // Answers the device to read at each call; never null.
  using DeviceSource = std::function<std::shared_ptr<AudioDevice>()>;

  explicit DeviceClock(std::shared_ptr<AudioDevice> device);
  // Follows whichever device `source` answers, so a replaced device is read from then on.
  explicit DeviceClock(DeviceSource source);

  double currentTime() const override;
  bool isDriven() const override;
  // Observes the device answered now.
  [[nodiscard]] std::shared_ptr<void> observeMoves(MoveHandler handler) override;

 private:
  DeviceSource device_;
};

}  // namespace platform::audio
