#pragma once

#include "platform/foundation/Error.h"

#include <QString>

namespace platform::net {

// Failures of URL loading, with the codes callers test for.
inline const QString urlErrorDomain = QStringLiteral("URLErrorDomain");

enum class URLErrorCode {
  Unknown = -1,
  Cancelled = -999,
  BadURL = -1000,
  TimedOut = -1001,
  UnsupportedURL = -1002,
  CannotFindHost = -1003,
  CannotConnectToHost = -1004,
  NotConnectedToInternet = -1009,
  BadServerResponse = -1011,
  FileDoesNotExist = -1100,
  SecureConnectionFailed = -1200,
};

inline foundation::Error urlError(URLErrorCode code, const QString& description) {
  return foundation::Error::make(urlErrorDomain, static_cast<int>(code), description);
}

inline bool isURLError(const foundation::Error& error, URLErrorCode code) {
  return error.domain == urlErrorDomain && error.code == static_cast<int>(code);
}

}  // namespace platform::net
