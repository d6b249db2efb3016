#include "platform/audio/DeviceClock.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/NullAudioDevice.h"

namespace platform::audio {

DeviceClock::DeviceClock(std::shared_ptr<AudioDevice> device)
    : device_([device = std::move(device)] { return device; }) {}

DeviceClock::DeviceClock(DeviceSource source) : device_(std::move(source)) {}

double DeviceClock::currentTime() const { return device_()->currentTime(); }

namespace {
// The null device on its virtual clock: it moves only when told. On the host's
// clock it keeps real time, as hardware does.
NullAudioDevice* virtualDevice(AudioDevice* device) {
  auto* const null = dynamic_cast<NullAudioDevice*>(device);
  return null && !null->runsOnHostClock() ? null : nullptr;
}
}  // namespace

bool DeviceClock::isDriven() const { return virtualDevice(device_().get()) != nullptr; }

std::shared_ptr<void> DeviceClock::observeMoves(MoveHandler handler) {
  const auto device = device_();
  auto* const null = virtualDevice(device.get());
  return null ? null->observeAdvances(std::move(handler)) : nullptr;
}

}  // namespace platform::audio
