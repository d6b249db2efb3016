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
  CompositionFailed = 9,  // a compositor gave no frame, or no instruction covers a frame's time
  ExportFailed = -11820,  // an export could not start, as the platform numbers it
};

inline foundation::Error mediaError(MediaErrorCode code, const QString& description) {
  return foundation::Error::make(mediaErrorDomain, static_cast<int>(code), description);
}

}  // namespace platform::media