#pragma once

#include "platform/foundation/Error.h"

#include <QNetworkReply>
#include <QString>

namespace platform::net {

// Failures of URL loading, with the codes callers test for.
inline const QString urlErrorDomain = QStringLiteral("URLErrorDomain");

enum class URLErrorCode {
  Unknown = -1,
  Cancelled = -999,
  BadURL = -1000,
  // No byte moved either way for the request's idle time: the server does not answer.
  TimedOut = -1001,
  UnsupportedURL = -1002,
  CannotFindHost = -1003,
  CannotConnectToHost = -1004,
  NetworkConnectionLost = -1005,
  NotConnectedToInternet = -1009,
  BadServerResponse = -1011,
  AppTransportSecurityRequiresSecureConnection = -1022,
  FileDoesNotExist = -1100,
  DataLengthExceedsMaximum = -1103,
  SecureConnectionFailed = -1200,
  CannotCreateFile = -3000,
  CannotWriteToFile = -3003,
  // The transfer, or an upload's answer once its body was sent, did not finish within
  // the time it was given, though bytes kept moving.
  DeadlinePassed = -3900,
  // An upload's body was sent slower than its floor rate, though bytes kept moving.
  BelowMinimumRate = -3901,
};

inline foundation::Error urlError(URLErrorCode code, const QString& description) {
  return foundation::Error::make(urlErrorDomain, static_cast<int>(code), description);
}

// The code of a Qt Network failure that the program did not cause by aborting.
URLErrorCode urlErrorCode(QNetworkReply::NetworkError error);

inline bool isURLError(const foundation::Error& error, URLErrorCode code) {
  return error.domain == urlErrorDomain && error.code == static_cast<int>(code);
}

// Whether the transfer ended for time, of any of the three kinds.
inline bool isTimeOut(const foundation::Error& error) {
  return isURLError(error, URLErrorCode::TimedOut) || isURLError(error, URLErrorCode::DeadlinePassed) ||
         isURLError(error, URLErrorCode::BelowMinimumRate);
}

}  // namespace platform::net
