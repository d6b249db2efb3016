#pragma once

#include "platform/foundation/Error.h"

#include <QString>

// The photo-library manager's own error: a saved video that cannot be found again.
inline const QString videoPassedIncompatibleErrorDomain = QStringLiteral("Video Passed Incompatible");

enum class VideoPassedIncompatibleErrorCode { SavedVideoNotFound = 1 };

// Carries no user information.
inline platform::foundation::Error videoPassedIncompatibleError(VideoPassedIncompatibleErrorCode code) {
  return {videoPassedIncompatibleErrorDomain, static_cast<int>(code), {}};
}
