#pragma once

#include "platform/media/AudioOutput.h"

#include <memory>

namespace platform::audio {

class AudioDevice;
class DeviceClock;

// A sound device's output as players see it: an output-only stream of the
// given format, the device's output latency, and the device's clock as the
// audio clock (driven when the device is a NullAudioDevice, whose `advance`
// then renders and moves every player on the calling thread).
class DeviceAudioOutput final : public media::AudioOutput {
 public:
  DeviceAudioOutput(std::shared_ptr<AudioDevice> device, media::AudioOutputFormat format = {});
  ~DeviceAudioOutput() override;

  media::AudioOutputFormat format() const override { return format_; }
  double latency() const override;
  std::shared_ptr<media::Clock> clock() const override;
  std::unique_ptr<media::AudioOutputStream> start(Render render, foundation::Error* error) override;

 private:
  std::shared_ptr<AudioDevice> device_;
  media::AudioOutputFormat format_;
  std::shared_ptr<DeviceClock> clock_;
};

}  // namespace platform::audio
