/*
 * Chooses which cameras the app sees and hands out shared device objects kept in function-local
 * statics. The two single-device lookups go through `devicesWithMediaType`, so the chosen source
 * applies to them too. System cameras are listed anew on each call, while the synthetic cameras
 * and the microphone are created once, on first use.
 */
#include "platform/capture/CaptureDeviceDiscovery.h"

#include "platform/capture/QtCameraDevice.h"
#include "platform/capture/SyntheticCamera.h"

#include <QtGlobal>

namespace platform::capture::CaptureDeviceDiscovery {

namespace {

Source& chosenSource() {
  // The environment is read once, on first use. `setSource` also comes through here, so its value
  // replaces that result for all later calls.
  static Source source = [] {
    const QByteArray wanted = qgetenv("VOCALYNE_CAPTURE");
    if (wanted == "synthetic") return Source::Synthetic;
    if (wanted == "system") return Source::System;
    return Source::Automatic;
  }();
  return source;
}

const std::vector<std::shared_ptr<CaptureDevice>>& syntheticCameras() {
  static const std::vector<std::shared_ptr<CaptureDevice>> cameras{
      std::make_shared<SyntheticCamera>(QStringLiteral("synthetic-back"), CameraPosition::Back),
      std::make_shared<SyntheticCamera>(QStringLiteral("synthetic-front"), CameraPosition::Front)};
  return cameras;
}

std::vector<std::shared_ptr<CaptureDevice>> systemCameras() {
  // Kept by identity, so a camera keeps its configuration while it stays attached.
  static std::vector<std::shared_ptr<CaptureDevice>> known;
  std::vector<std::shared_ptr<CaptureDevice>> present;
  for (const CameraDescription& description : CaptureDevices::cameras()) {
    auto it = std::find_if(known.begin(), known.end(),
                           [&](const auto& device) { return device->uniqueID() == description.identifier; });
    // Nothing leaves `known`, so a camera that is unplugged and returns under the same identifier
    // gets its old object back. Inserting can invalidate iterators, hence `it` takes the one
    // `insert` returns.
    if (it == known.end()) it = known.insert(known.end(), std::make_shared<QtCameraDevice>(description));
    present.push_back(*it);
  }
  return present;
}

const std::shared_ptr<CaptureDevice>& microphone() {
  static const auto device = std::make_shared<CaptureDevice>(QStringLiteral("microphone"), QStringLiteral("Microphone"),
                                                             CaptureMediaType::Audio, CameraPosition::Unspecified);
  return device;
}

}  // namespace

void setSource(Source source) { chosenSource() = source; }
Source source() { return chosenSource(); }

std::vector<std::shared_ptr<CaptureDevice>> devicesWithMediaType(CaptureMediaType type) {
  if (type == CaptureMediaType::Audio) return {microphone()};
  if (chosenSource() == Source::Synthetic) return syntheticCameras();
  auto cameras = systemCameras();
  // With `System` and no camera attached the list stays empty instead of falling back.
  if (cameras.empty() && chosenSource() == Source::Automatic) return syntheticCameras();
  return cameras;
}

std::shared_ptr<CaptureDevice> deviceWithMediaType(CaptureMediaType type, CameraPosition position) {
  const auto devices = devicesWithMediaType(type);
  for (const auto& device : devices)
    if (device->position() == position) return device;
  // A lone webcam of unspecified position is thus returned for a request for Front.
  return devices.empty() ? nullptr : devices.front();
}

std::shared_ptr<CaptureDevice> defaultDeviceWithMediaType(CaptureMediaType type) {
  const auto devices = devicesWithMediaType(type);
  return devices.empty() ? nullptr : devices.front();
}

}  // namespace platform::capture::CaptureDeviceDiscovery
