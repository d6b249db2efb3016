#include "platform/net/URLError.h"

namespace platform::net {

URLErrorCode urlErrorCode(QNetworkReply::NetworkError error) {
  switch (error) {
    // Qt ends a transfer that stayed silent past its transfer timeout with its cancel
    // error; a cancel of the program's own says so itself and never comes here.
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
      return URLErrorCode::TimedOut;
    case QNetworkReply::HostNotFoundError:
      return URLErrorCode::CannotFindHost;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
      return URLErrorCode::CannotConnectToHost;
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
      return URLErrorCode::NotConnectedToInternet;
    case QNetworkReply::SslHandshakeFailedError:
      return URLErrorCode::SecureConnectionFailed;
    case QNetworkReply::ProtocolUnknownError:
      return URLErrorCode::UnsupportedURL;
    case QNetworkReply::ContentNotFoundError:
      return URLErrorCode::FileDoesNotExist;
    default:
      return error >= QNetworkReply::ContentAccessDenied ? URLErrorCode::BadServerResponse : URLErrorCode::Unknown;
  }
}

}  // namespace platform::net
