#pragma once

#include "platform/capture/CaptureDevice.h"

#include <memory>
#include <vector>

namespace platform::capture {

// Where cameras and the microphone come from. The system's cameras (Qt
// Multimedia) when it has any, else a synthetic front and back camera; the
// environment variable VOCALYNE_CAPTURE ("synthetic" or "system") or `setSource`
// overrides the choice. The microphone is always the audio session's input. The
// same device objects are handed out on every call. Main thread.
namespace CaptureDeviceDiscovery {

enum class Source { Automatic, Synthetic, System };

void setSource(Source source);
Source source();

std::vector<std::shared_ptr<CaptureDevice>> devicesWithMediaType(CaptureMediaType type);
// The first device of that type at that position, else the first of that type; null when there is none.
std::shared_ptr<CaptureDevice> deviceWithMediaType(CaptureMediaType type, CameraPosition position);
std::shared_ptr<CaptureDevice> defaultDeviceWithMediaType(CaptureMediaType type);

}  // namespace CaptureDeviceDiscovery

}  // namespace platform::capture
