#include "platform/foundation/StandardPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <unistd.h>

namespace platform::foundation::StandardPaths {

namespace {
QString applicationFolderName() {
  const QString name = QCoreApplication::applicationName();
  return name.isEmpty() ? QStringLiteral("application") : name;
}

QString ensured(const QString& path) {
  QDir().mkpath(path);
  return path;
}

QString under(QStandardPaths::StandardLocation base, const QString& sub = {}) {
  QString path = QStandardPaths::writableLocation(base) + QLatin1Char('/') + applicationFolderName();
  if (!sub.isEmpty()) path += QLatin1Char('/') + sub;
  return ensured(path);
}
}  // namespace

QString applicationSupport() {
  return under(QStandardPaths::GenericDataLocation, QStringLiteral("Application Support"));
}
QString documents() { return under(QStandardPaths::GenericDataLocation, QStringLiteral("Documents")); }
QString caches() { return under(QStandardPaths::GenericCacheLocation); }
QString preferences() { return under(QStandardPaths::GenericConfigLocation); }

QString temporary() {
  return ensured(QDir::tempPath() + QLatin1Char('/') + applicationFolderName() + QLatin1Char('-') +
                 QString::number(getuid()));
}

}  // namespace platform::foundation::StandardPaths
