/*
 * Keeps two views of the pinned certificates: the certificates themselves, used as anchors when a
 * served chain is verified, and their distinct public keys, searched for in the chain that comes
 * back. Both are filled in the constructor alone, so `accepts` only reads them.
 */
#include "platform/net/PublicKeyPinning.h"

#include "platform/net/VerifiedChain.h"

#include <QFile>
#include <QSslKey>

namespace platform::net {

namespace {
QByteArray publicKeyOf(const QSslCertificate& certificate) {
  const QSslKey key = certificate.publicKey();
  return key.isNull() ? QByteArray() : key.toDer();
}

QList<QSslCertificate> certificatesIn(const QByteArray& bytes) {
  // DER is tried first, and PEM only when that yields nothing.
  const QList<QSslCertificate> der = QSslCertificate::fromData(bytes, QSsl::Der);
  return der.isEmpty() ? QSslCertificate::fromData(bytes, QSsl::Pem) : der;
}
}  // namespace

PublicKeyPinning::PublicKeyPinning(const QList<QSslCertificate>& pinnedCertificates) {
  for (const QSslCertificate& certificate : pinnedCertificates) {
    const QByteArray key = publicKeyOf(certificate);
    // A certificate without a key is left out of both lists; an empty entry in `pinnedKeys_` would
    // match any chain certificate whose key is empty too.
    if (key.isEmpty()) continue;
    pinnedCertificates_ << certificate;
    if (!pinnedKeys_.contains(key)) pinnedKeys_ << key;
  }
}

QList<QSslCertificate> PublicKeyPinning::certificatesFromFiles(const QStringList& paths) {
  QList<QSslCertificate> certificates;
  for (const QString& path : paths) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    for (const QSslCertificate& certificate : certificatesIn(file.readAll())) {
      if (!certificate.isNull()) certificates << certificate;
    }
  }
  return certificates;
}

bool PublicKeyPinning::accepts(const QList<QSslCertificate>& servedChain, const QString& host) const {
  // Pinned keys are looked for in the verified chain, not in what the server sent. An empty result
  // refuses the server, since `any_of` over nothing is false.
  const QList<QSslCertificate> chain = verifiedChain(servedChain, pinnedCertificates_, host);
  return std::any_of(chain.begin(), chain.end(), [this](const QSslCertificate& certificate) {
    return pinnedKeys_.contains(publicKeyOf(certificate));
  });
}

}  // namespace platform::net
