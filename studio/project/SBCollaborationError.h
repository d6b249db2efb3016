#pragma once

#include "platform/foundation/Error.h"

// Errors of the collaboration exchange: reading a posted project and writing one.
inline const QString sbCollaborationErrorDomain = QStringLiteral("SBCollaborationErrorDomain");

enum class SBCollaborationErrorCode {
  InvalidMetadata = 1,
  UnknownLayout = 2,
  AudioDataMismatch = 3,
  DownloadFailed = 4,
  FileFailed = 5,
  ProjectFailed = 6,
};

inline platform::foundation::Error sbCollaborationError(SBCollaborationErrorCode code, const QString& description) {
  return platform::foundation::Error::make(sbCollaborationErrorDomain, static_cast<int>(code), description);
}
