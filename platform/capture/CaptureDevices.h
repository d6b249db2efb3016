#pragma once

#include <QString>

#include <vector>

namespace platform::capture {

enum class CameraPosition { Unspecified, Back, Front };

struct CameraDescription {
  QString identifier;
  QString name;
  CameraPosition position = CameraPosition::Unspecified;
};

// The cameras the system offers right now.
namespace CaptureDevices {
std::vector<CameraDescription> cameras();
// A desktop camera that does not say where it faces counts as a front camera: it
// faces the person at the screen.
bool hasFrontCamera();
}  // namespace CaptureDevices

}  // namespace platform::capture