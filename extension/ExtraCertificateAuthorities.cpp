/*
 * Reads the PEM file named by an environment variable and adds its certificates to Qt's
 * process-wide default TLS configuration, so it has to run before the connections that need them.
 */
#include "extension/ExtraCertificateAuthorities.h"

#include <QSslCertificate>
#include <QSslConfiguration>

bool ExtraCertificateAuthorities::installFromEnvironment(QString* error) {
  const QString path = qEnvironmentVariable(fileVariable);
  if (path.isEmpty()) return true;
  const QList<QSslCertificate> authorities = QSslCertificate::fromPath(path, QSsl::Pem);
  if (authorities.isEmpty()) {
    *error = QStringLiteral("%1 names “%2”, which holds no PEM certificate.").arg(fileVariable, path);
    return false;
  }
  // The default is handed out by value: the copy keeps the authorities already there, and takes
  // effect only once set back.
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.addCaCertificates(authorities);
  QSslConfiguration::setDefaultConfiguration(configuration);
  return true;
}
