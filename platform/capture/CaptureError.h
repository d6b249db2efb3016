#pragma once

#include "platform/foundation/Error.h"

namespace platform::capture {

// Errors of cameras, microphones and the capture session.
inline const QString captureErrorDomain = QStringLiteral("PlatformCaptureErrorDomain");

enum class CaptureErrorCode {
  DeviceLocked = 1,         // another owner holds the device's configuration lock
  DeviceUnavailable = 2,    // the camera or microphone cannot be opened
  MediaServicesFailed = 3,  // a running device stopped delivering
};

inline foundation::Error captureError(CaptureErrorCode code, const QString& description) {
  return foundation::Error::make(captureErrorDomain, static_cast<int>(code), description);
}

}  // namespace platform::capture
