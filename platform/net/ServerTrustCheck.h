#pragma once

#include "platform/foundation/Error.h"
#include "platform/net/ServerTrust.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QSslSocket;

namespace platform::net {

// A TLS handshake with a URL's server, made only to see the chain it presents
// before a request is sent to it (Qt's transfers may send a request before a
// handler of theirs could stop it). Used on the main thread; the result comes once,
// after the constructor returns, unless the check is destroyed first.
class ServerTrustCheck {
 public:
  using Result = std::function<void(const std::optional<ServerTrust>& trust, const foundation::Error& failure)>;

  ServerTrustCheck(const QUrl& url, double timeoutSeconds, Result result);
  ~ServerTrustCheck();
  ServerTrustCheck(const ServerTrustCheck&) = delete;
  ServerTrustCheck& operator=(const ServerTrustCheck&) = delete;

 private:
  void finish(const std::optional<ServerTrust>& trust, const foundation::Error& failure);

  QSslSocket* socket_;
  Result result_;
};

}  // namespace platform::net
