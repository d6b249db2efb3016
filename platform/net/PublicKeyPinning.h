#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QStringList>

namespace platform::net {

// Public-key pinning judged on the verified chain: a server's chain is accepted
// when it verifies against the pinned certificates as the only anchors and the
// chain so built holds the key of a pinned certificate. Keys are compared in their
// DER encoding, so a renewed certificate over the same key still matches.
class PublicKeyPinning {
 public:
  explicit PublicKeyPinning(const QList<QSslCertificate>& pinnedCertificates);

  // Certificates read from DER (or PEM) files; unreadable files and bytes that are
  // no certificate are skipped.
  static QList<QSslCertificate> certificatesFromFiles(const QStringList& paths);

  // The pinned certificates that have a key.
  const QList<QSslCertificate>& pinnedCertificates() const { return pinnedCertificates_; }
  bool hasPins() const { return !pinnedKeys_.isEmpty(); }
  // `servedChain` is what the server of `host` sent, its own certificate first.
  // Refuses every chain while nothing is pinned.
  bool accepts(const QList<QSslCertificate>& servedChain, const QString& host) const;

 private:
  QList<QSslCertificate> pinnedCertificates_;
  QList<QByteArray> pinnedKeys_;
};

}  // namespace platform::net
