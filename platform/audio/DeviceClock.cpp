#include "platform/audio/DeviceClock.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/NullAudioDevice.h"

namespace platform::audio {

DeviceClock::DeviceClock(std::shared_ptr<AudioDevice> device)
    : device_([device = std::move(device)] { return device; }) {}

DeviceClock::DeviceClock(DeviceSource source) : device_(std::move(source)) {}

double DeviceClock::currentTime() const { return device_()->currentTime(); }

bool DeviceClock::isDriven() const { return dynamic_cast<NullAudioDevice*>(device_().get()) != nullptr; }

std::shared_ptr<void> DeviceClock::observeMoves(MoveHandler handler) {
  const auto device = device_();
  auto* const null = dynamic_cast<NullAudioDevice*>(device.get());
  return null ? null->observeAdvances(std::move(handler)) : nullptr;
}

}  // namespace platform::audio
