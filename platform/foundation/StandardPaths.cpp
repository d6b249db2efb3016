#include "platform/foundation/StandardPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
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

// `path` made 0700 when missing; one already there must be a folder (not a link) of
// this user's own, and is closed to everyone else. Empty otherwise.
QString privateFolder(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) return {};
  const int folder = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return {};
  struct stat status {};
  const bool own = ::fstat(folder, &status) == 0 && status.st_uid == ::getuid() && ::fchmod(folder, 0700) == 0;
  ::close(folder);
  return own ? path : QString();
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

QString runtime() {
  const QString sessionFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!sessionFolder.isEmpty()) {
    const QString folder = privateFolder(sessionFolder + QLatin1Char('/') + applicationFolderName());
    if (!folder.isEmpty()) return folder;
  }
  return privateFolder(QDir::tempPath() + QLatin1Char('/') + applicationFolderName() + QStringLiteral("-runtime-") +
                       QString::number(getuid()));
}

}  // namespace platform::foundation::StandardPaths
