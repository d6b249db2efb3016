/*
 * Opens a TLS connection only to see whether the handshake succeeds, and hands over the peer's
 * certificate chain or an error. Success, a socket error and the timeout all end in `finish`,
 * which drops the connection and gives the result at most once.
 */
#include "platform/net/ServerTrustCheck.h"

#include "platform/net/URLError.h"

#include <QSslSocket>
#include <QTimer>

namespace platform::net {

ServerTrustCheck::ServerTrustCheck(const QUrl& url, double timeoutSeconds, Result result)
    : socket_(new QSslSocket), result_(std::move(result)) {
  const QString host = url.host();
  QObject::connect(socket_, &QSslSocket::encrypted, socket_, [this, host] {
    finish(ServerTrust{host, socket_->peerCertificateChain()}, {});
  });
  QObject::connect(socket_, &QAbstractSocket::errorOccurred, socket_, [this] {
    finish(std::nullopt, urlError(URLErrorCode::SecureConnectionFailed, socket_->errorString()));
  });
  QTimer::singleShot(int(timeoutSeconds * 1000), socket_, [this] {
    finish(std::nullopt, urlError(URLErrorCode::TimedOut, QStringLiteral("The server did not answer in time.")));
  });
  socket_->connectToHostEncrypted(host, quint16(url.port(443)));
}

ServerTrustCheck::~ServerTrustCheck() {
  socket_->disconnect();
  socket_->abort();
  // Deleted later, since the result may destroy this check while one of the socket's own signals
  // is still being delivered.
  socket_->deleteLater();
}

void ServerTrustCheck::finish(const std::optional<ServerTrust>& trust, const foundation::Error& failure) {
  // Disconnected first so that the abort cannot come back here; the timer can still fire, but then
  // finds `result_` emptied.
  socket_->disconnect();
  socket_->abort();
  // The result may destroy this check.
  if (const Result result = std::exchange(result_, {})) result(trust, failure);
}

}  // namespace platform::net
