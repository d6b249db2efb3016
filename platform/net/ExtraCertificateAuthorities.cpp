#include "platform/net/ExtraCertificateAuthorities.h"

#include <QSslCertificate>
#include <QSslConfiguration>

namespace platform::net {

bool ExtraCertificateAuthorities::installFromEnvironment(const char* variable, QString* error) {
  const QString path = qEnvironmentVariable(variable);
  if (path.isEmpty()) return true;
  const QList<QSslCertificate> authorities = QSslCertificate::fromPath(path, QSsl::Pem);
  if (authorities.isEmpty()) {
    *error = QStringLiteral("%1 names “%2”, which holds no PEM certificate.").arg(QString::fromLatin1(variable), path);
    return false;
  }
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.addCaCertificates(authorities);
  QSslConfiguration::setDefaultConfiguration(configuration);
  return true;
}

}  // namespace platform::net
