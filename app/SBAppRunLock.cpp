/*
 * Keeps runs of the program apart with a non-blocking flock on the projects' folder. The
 * constructor opens the folder and makes the first attempt, and tryTake may be called again while
 * another run has the lock. If the folder cannot be locked for another reason, a file in the
 * runtime folder takes its place; if that fails too, a process-wide flag turns off tidying.
 */
#include "app/SBAppRunLock.h"

#include "platform/foundation/StandardPaths.h"
#include "studio/project/SBAsset.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcRunLock, "vocalyne.app.start")

std::atomic<bool> leftoversMayBeInUse = false;

QString describeError(int error) { return QString::fromLocal8Bit(strerror(error)); }

// 0 when `descriptor` is locked now, else why not (EWOULDBLOCK: another run holds it).
int lockExclusively(int descriptor) {
  int result = 0;
  // A signal can interrupt the call without saying anything about the lock, so EINTR asks again;
  // LOCK_NB keeps it from waiting for the other run.
  do {
    result = ::flock(descriptor, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

}  // namespace

SBAppRunLock::SBAppRunLock() {
  const QUrl projects = SBAsset::URLForProjectDirectory();
  if (projects.isEmpty()) {
    reason_ = QStringLiteral("the projects' folder cannot be made");
    return;
  }
  folder_ = ::open(QFile::encodeName(projects.toLocalFile()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) {
    reason_ = QStringLiteral("%1 cannot be opened: %2").arg(projects.toLocalFile(), describeError(errno));
    return;
  }
  locked_ = folder_;
  // Set before the attempt because tryTake returns at once in any other state.
  state_ = State::heldByAnotherRun;
  tryTake();
}

SBAppRunLock::~SBAppRunLock() {
  if (runtimeLock_ >= 0) ::close(runtimeLock_);
  if (folder_ >= 0) ::close(folder_);
}

SBAppRunLock::State SBAppRunLock::tryTake() {
  if (state_ != State::heldByAnotherRun) return state_;
  const int error = lockExclusively(locked_);
  if (error == 0) {
    state_ = State::held;
  } else if (error != EWOULDBLOCK) {
    const QString refused = QStringLiteral("the projects' folder cannot be locked: %1").arg(describeError(error));
    // Tried only while the folder is the target, so the call below recurs once at most: by then
    // locked_ is the runtime file.
    if (locked_ == folder_ && takeRuntimeLockInstead()) {
      qCInfo(lcRunLock).noquote() << refused << "- the runs of this machine meet at a lock in the runtime folder";
      return tryTake();
    }
    state_ = State::unlocked;
    reason_ = refused;
    // Never cleared again, so even a later lock object that succeeds does not allow tidying in
    // this process.
    leftoversMayBeInUse = true;
  }
  return state_;
}

bool SBAppRunLock::takeRuntimeLockInstead() {
  const QString folder = platform::foundation::StandardPaths::runtime();
  if (folder.isEmpty()) return false;
  const QString path = folder + QStringLiteral("/projects-%1.lock").arg(projectsFolderKey());
  runtimeLock_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (runtimeLock_ < 0) return false;
  locked_ = runtimeLock_;
  return true;
}

QString SBAppRunLock::projectsFolderKey() {
  const QString folder = SBAsset::URLForProjectDirectory().toLocalFile();
  // Empty when the folder does not exist, so the cleaned path is hashed instead.
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  const QByteArray name = (canonical.isEmpty() ? QDir::cleanPath(folder) : canonical).toUtf8();
  return QString::fromLatin1(QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex().left(16));
}

bool SBAppRunLock::mayTidyLeftovers() { return !leftoversMayBeInUse; }
