#include "app/SBAppRunLock.h"

#include "studio/project/SBAsset.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

SBAppRunLock::SBAppRunLock() {
  const QUrl projects = SBAsset::URLForProjectDirectory();
  if (projects.isEmpty()) {
    reason_ = QStringLiteral("the projects' folder cannot be made");
    return;
  }
  folder_ = ::open(QFile::encodeName(projects.toLocalFile()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) {
    reason_ =
        QStringLiteral("%1 cannot be opened: %2").arg(projects.toLocalFile(), QString::fromLocal8Bit(strerror(errno)));
    return;
  }
  state_ = State::heldByAnotherRun;
  tryTake();
}

SBAppRunLock::~SBAppRunLock() {
  if (folder_ >= 0) ::close(folder_);
}

SBAppRunLock::State SBAppRunLock::tryTake() {
  if (state_ != State::heldByAnotherRun) return state_;
  int result = 0;
  do {
    result = ::flock(folder_, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) {
    state_ = State::held;
  } else if (errno != EWOULDBLOCK) {
    state_ = State::unavailable;
    reason_ = QStringLiteral("the projects' folder cannot be locked: %1").arg(QString::fromLocal8Bit(strerror(errno)));
  }
  return state_;
}
