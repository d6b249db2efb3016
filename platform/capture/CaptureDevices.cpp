#include "platform/capture/CaptureDevices.h"

// QAudioDevice must come before QMediaDevices with this Qt, or the build trips over
// a static assertion about throwing destructors.
#include <QAudioDevice>
#include <QCameraDevice>
#include <QMediaDevices>

#include <algorithm>

namespace platform::capture::CaptureDevices {

namespace {
CameraPosition positionOf(QCameraDevice::Position position) {
  switch (position) {
    case QCameraDevice::BackFace:
      return CameraPosition::Back;
    case QCameraDevice::FrontFace:
      return CameraPosition::Front;
    default:
      return CameraPosition::Unspecified;
  }
}
}  // namespace

std::vector<CameraDescription> cameras() {
  std::vector<CameraDescription> result;
  for (const QCameraDevice& device : QMediaDevices::videoInputs()) {
    result.push_back({QString::fromUtf8(device.id()), device.description(), positionOf(device.position())});
  }
  return result;
}

bool hasFrontCamera() {
  const auto all = cameras();
  return std::any_of(all.begin(), all.end(),
                     [](const CameraDescription& camera) { return camera.position != CameraPosition::Back; });
}

}  // namespace platform::capture::CaptureDevices
