#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

namespace platform::net {

// A session's pinning of the servers of some hosts, asked on the main thread. A
// connection to a pinned host trusts no authority but the host's pinned
// certificates (a pinned server certificate is an anchor of its own), keeps the
// usual checks of dates and host name, and needs the key of a pinned certificate
// in the chain that verification built, never merely among the certificates the
// server sent. A refused server receives no byte of the request.
class ServerTrustEvaluator {
 public:
  virtual ~ServerTrustEvaluator() = default;
  // Hosts that are not evaluated get the default validation only.
  virtual bool evaluatesHost(const QString& host) const = 0;
  // What an evaluated host's server must chain to; none refuses every connection to it.
  virtual QList<QSslCertificate> pinnedCertificates(const QString& host) const = 0;
};

}  // namespace platform::net
