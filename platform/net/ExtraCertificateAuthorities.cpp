/*
 * Reads the PEM file named by an environment variable and appends its certificates to the
 * process-wide default TLS configuration. That configuration stays untouched unless the file was
 * read and yielded at least one certificate.
 */
#include "platform/net/ExtraCertificateAuthorities.h"

#include "platform/foundation/SmallFile.h"

#include <QSslCertificate>
#include <QSslConfiguration>

namespace platform::net {

bool ExtraCertificateAuthorities::installFromEnvironment(const char* variable, QString* error) {
  const QString path = qEnvironmentVariable(variable);
  if (path.isEmpty()) return true;
  QString reason;
  const std::optional<QByteArray> contents = foundation::readSmallFile(path, maximumFileBytes, &reason);
  if (!contents) {
    *error =
        QStringLiteral("%1 names “%2”, which cannot be read: %3.").arg(QString::fromLatin1(variable), path, reason);
    return false;
  }
  const QList<QSslCertificate> authorities = QSslCertificate::fromData(*contents, QSsl::Pem);
  if (authorities.isEmpty()) {
    *error = QStringLiteral("%1 names “%2”, which holds no PEM certificate.").arg(QString::fromLatin1(variable), path);
    return false;
  }
  // The default configuration is handed out as a copy, so the added authorities count only once it
  // is set back.
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.addCaCertificates(authorities);
  QSslConfiguration::setDefaultConfiguration(configuration);
  return true;
}

}  // namespace platform::net
