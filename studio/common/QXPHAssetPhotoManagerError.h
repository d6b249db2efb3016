#pragma once

#include "platform/foundation/Error.h"

// The photo-library manager's own error: a saved video that cannot be found again.
inline constexpr const char* videoPassedIncompatibleErrorDomain = "Video Passed Incompatible";

enum class VideoPassedIncompatibleErrorCode { SavedVideoNotFound = 1 };

// Carries no user information.
inline platform::foundation::Error videoPassedIncompatibleError(VideoPassedIncompatibleErrorCode code) {
  return {QString::fromLatin1(videoPassedIncompatibleErrorDomain), static_cast<int>(code), {}};
}
