#pragma once

#include "platform/foundation/Error.h"

#include <QString>

namespace platform::photos {

// Errors of the photo library: access, missing or unreadable files, failed saves.
inline const QString photosErrorDomain = QStringLiteral("PlatformPhotosErrorDomain");

enum class PhotosErrorCode {
  AccessDenied = 1,
  FileNotFound = 2,
  Unsupported = 3,
  WriteFailed = 4,
  Cancelled = 5,
  NoInput = 6,
};

inline foundation::Error photosError(PhotosErrorCode code, const QString& description) {
  return foundation::Error::make(photosErrorDomain, static_cast<int>(code), description);
}

}  // namespace platform::photos
