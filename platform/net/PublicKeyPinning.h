#pragma once

#include "platform/net/ServerTrust.h"

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QStringList>

namespace platform::net {

// Public-key pinning: a chain is accepted when the public key of any certificate
// in it, the server's own or an authority's, equals the key of one of the pinned
// certificates. Keys are compared in their DER encoding, so a renewed certificate
// over the same key still matches.
class PublicKeyPinning {
 public:
  explicit PublicKeyPinning(const QList<QSslCertificate>& pinnedCertificates);

  // Certificates read from DER (or PEM) files; unreadable files and bytes that are
  // no certificate are skipped.
  static QList<QSslCertificate> certificatesFromFiles(const QStringList& paths);

  bool hasPins() const { return !pinnedKeys_.isEmpty(); }
  // Refuses every chain while nothing is pinned.
  bool accepts(const QList<QSslCertificate>& chain) const;

 private:
  QList<QByteArray> pinnedKeys_;
};

}  // namespace platform::net
