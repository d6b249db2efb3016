#include "platform/net/URLError.h"

namespace platform::net::URLError {

int codeForNetworkError(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::OperationCanceledError:
      return URLError::cancelled;
    case QNetworkReply::TimeoutError:
      return URLError::timedOut;
    case QNetworkReply::HostNotFoundError:
      return URLError::cannotFindHost;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
      return URLError::cannotConnectToHost;
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
      return URLError::notConnectedToInternet;
    case QNetworkReply::SslHandshakeFailedError:
      return URLError::secureConnectionFailed;
    case QNetworkReply::ProtocolUnknownError:
      return URLError::unsupportedURL;
    case QNetworkReply::ContentNotFoundError:
      return URLError::fileDoesNotExist;
    default:
      return error >= QNetworkReply::ContentAccessDenied ? URLError::badServerResponse : URLError::unknown;
  }
}

}  // namespace platform::net::URLError
