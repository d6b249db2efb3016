#include "platform/net/URLError.h"

namespace platform::net {

URLErrorCode urlErrorCode(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::OperationCanceledError:
      return URLErrorCode::Cancelled;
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
