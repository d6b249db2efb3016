#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

namespace platform::net {

// What a TLS server showed of itself once the handshake, with the default
// validation against the trusted authorities and the host name, succeeded.
struct ServerTrust {
  QString host;
  QList<QSslCertificate> certificateChain;  // the server's own certificate first
};

// A session's extra judgement of the servers it talks to, asked on the main thread.
// A connection to an evaluated host is judged before any byte of a request goes over
// it; a refusal cancels the transfer.
class ServerTrustEvaluator {
 public:
  virtual ~ServerTrustEvaluator() = default;
  // Hosts that are not evaluated get the default validation only.
  virtual bool evaluatesHost(const QString& host) const = 0;
  virtual bool accepts(const ServerTrust& trust) const = 0;
};

}  // namespace platform::net
