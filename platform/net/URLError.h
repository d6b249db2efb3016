#pragma once

#include "platform/foundation/Error.h"

#include <QNetworkReply>
#include <QString>

namespace platform::net::URLError {

// Failures of URL loading, with the codes callers test for.
inline const QString domain = QStringLiteral("URLErrorDomain");
inline constexpr int unknown = -1;
inline constexpr int cancelled = -999;
inline constexpr int badURL = -1000;
inline constexpr int timedOut = -1001;
inline constexpr int unsupportedURL = -1002;
inline constexpr int cannotFindHost = -1003;
inline constexpr int cannotConnectToHost = -1004;
inline constexpr int networkConnectionLost = -1005;
inline constexpr int notConnectedToInternet = -1009;
inline constexpr int badServerResponse = -1011;
inline constexpr int appTransportSecurityRequiresSecureConnection = -1022;
inline constexpr int fileDoesNotExist = -1100;
inline constexpr int dataLengthExceedsMaximum = -1103;
inline constexpr int secureConnectionFailed = -1200;
inline constexpr int cannotCreateFile = -3000;
inline constexpr int cannotWriteToFile = -3003;

inline foundation::Error make(int code, const QString& description) {
  return foundation::Error::make(domain, code, description);
}

// The code of a Qt Network failure.
int codeForNetworkError(QNetworkReply::NetworkError error);

}  // namespace platform::net::URLError
