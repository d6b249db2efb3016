#pragma once

#include "platform/foundation/Error.h"

namespace platform::zip {

// Errors of writing zip archives.
inline const QString zipErrorDomain = QStringLiteral("PlatformZipErrorDomain");

enum class ZipErrorCode {
  CannotCreate = 1,  // the archive file cannot be created
  NotOpen = 2,       // no archive is open: never created, already closed, or abandoned after a failure
  CannotReadEntry = 3,
  WriteFailed = 4,
  CloseFailed = 5,
  UnsafeEntryName = 6,  // the name would lead out of the folder the archive is unpacked into
};

inline foundation::Error zipError(ZipErrorCode code, const QString& description) {
  return foundation::Error::make(zipErrorDomain, static_cast<int>(code), description);
}

}  // namespace platform::zip
