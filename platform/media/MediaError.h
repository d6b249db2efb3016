#pragma once

#include "platform/foundation/Error.h"

namespace platform::media {

// Errors of the media layer: reading, decoding, encoding and writing media files.
inline const QString mediaErrorDomain = QStringLiteral("PlatformMediaErrorDomain");

enum class MediaErrorCode {
  FileNotFound = 1,
  CannotOpen = 2,
  NoAudioTrack = 3,
  Unsupported = 4,
  DecodeFailed = 5,
  EncodeFailed = 6,
  WriteFailed = 7,
  Cancelled = 8,
};

inline foundation::Error mediaError(MediaErrorCode code, const QString& description) {
  return foundation::Error::make(mediaErrorDomain, static_cast<int>(code), description);
}

}  // namespace platform::media