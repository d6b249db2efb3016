#include "platform/foundation/StandardPaths.h"

#include "platform/foundation/ApplicationTeardown.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <stdlib.h>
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
// this user's own that no stranger could have written into, and is closed to everyone
// else. Its group may have been let in: an earlier version made it under the umask,
// and a umask of 002 (the user's own group, on most systems) left it 0775. Empty
// otherwise.
QString privateFolder(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) return {};
  const int folder = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return {};
  struct stat status {};
  const bool own = ::fstat(folder, &status) == 0 && status.st_uid == ::getuid() && (status.st_mode & S_IWOTH) == 0 &&
                   ::fchmod(folder, 0700) == 0;
  ::close(folder);
  return own ? path : QString();
}

QString inTemporaryFolder(const QString& suffix) {
  return QDir::tempPath() + QLatin1Char('/') + applicationFolderName() + suffix + QString::number(::getuid());
}

// A folder nobody else can have prepared, under a name nobody can foresee.
QString freshPrivateFolder(const QString& nameStem) {
  QByteArray pattern = QFile::encodeName(nameStem) + "-XXXXXX";
  return ::mkdtemp(pattern.data()) ? QFile::decodeName(pattern) : QString();
}

// The fresh folders that stand in for refused ones, by the refused name. They are the
// run's alone, so they go when it ends, with whatever it left in them.
struct StandIns {
  std::mutex lock;
  std::map<QString, QString> byName;

  void removeAll() {
    const std::lock_guard guard(lock);
    for (const auto& [name, folder] : byName) QDir(folder).removeRecursively();
    byName.clear();
  }
};

StandIns& standIns() {
  static StandIns made;
  [[maybe_unused]] static const bool removedAtTheEnd = ApplicationTeardown::add([] { standIns().removeAll(); });
  return made;
}
}  // namespace

QString applicationSupport() {
  return under(QStandardPaths::GenericDataLocation, QStringLiteral("Application Support"));
}
QString documents() { return under(QStandardPaths::GenericDataLocation, QStringLiteral("Documents")); }
QString caches() { return under(QStandardPaths::GenericCacheLocation); }
QString preferences() { return under(QStandardPaths::GenericConfigLocation); }

QString temporary() {
  const QString path = inTemporaryFolder(QStringLiteral("-"));
  if (QString folder = privateFolder(path); !folder.isEmpty()) return folder;
  // The name is taken by someone else's folder, a link or a folder left open to all: a
  // fresh one stands in for it for the rest of the run.
  StandIns& made = standIns();
  const std::lock_guard guard(made.lock);
  QString& standIn = made.byName[path];
  if (standIn.isEmpty() || privateFolder(standIn).isEmpty()) standIn = freshPrivateFolder(path);
  return standIn;
}

QString runtime() {
  const QString sessionFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!sessionFolder.isEmpty()) {
    const QString folder = privateFolder(sessionFolder + QLatin1Char('/') + applicationFolderName());
    if (!folder.isEmpty()) return folder;
  }
  return privateFolder(inTemporaryFolder(QStringLiteral("-runtime-")));
}

}  // namespace platform::foundation::StandardPaths
