#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A throw-away certificate authority and a server certificate it signed for
// 127.0.0.1 and localhost, made afresh with OpenSSL for the life of the object,
// or a server certificate with one flaw.
class TestTlsIdentity {
 public:
  enum class Flaw {
    None,
    Expired,     // its validity ended a day ago
    WrongName,   // made out to another host
    SelfSigned,  // signed by its own key; the chain a server sends holds it alone
  };

  // `appendedToChain` follow the usual chain in what the server sends.
  explicit TestTlsIdentity(Flaw flaw = Flaw::None, const QList<QSslCertificate>& appendedToChain = {});
  TestTlsIdentity(const TestTlsIdentity&) = delete;
  TestTlsIdentity& operator=(const TestTlsIdentity&) = delete;

  // The server's certificate followed by the authority's, in PEM: the chain a server sends.
  QString chainPath() const { return dir_.filePath(QStringLiteral("chain.pem")); }
  QString keyPath() const { return dir_.filePath(QStringLiteral("key.pem")); }
  const QSslCertificate& authority() const { return authority_; }
  const QSslCertificate& server() const { return server_; }

  // Makes the program's default TLS configuration trust the authority, as a
  // system would trust a real one.
  void trustAuthority() const;

 private:
  QTemporaryDir dir_;
  QSslCertificate authority_;
  QSslCertificate server_;
};

// Writes a certificate as DER bytes, the form of a certificate file shipped with the program.
void writeCertificate(const QSslCertificate& certificate, const QString& path);

}  // namespace testsupport
