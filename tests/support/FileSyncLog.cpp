#include "tests/support/FileSyncLog.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <algorithm>

namespace testsupport {

namespace {

// The file a path names now; none (inode 0) when there is none.
struct stat fileAt(const QString& path) {
  struct stat status {};
  if (::stat(QFile::encodeName(path).constData(), &status) != 0) status.st_ino = 0;
  return status;
}

}  // namespace

FileSyncLog::FileSyncLog() {
  platform::foundation::setFileSyncObserver([this](platform::foundation::FileSyncStep step, const QString& path) {
    // Told on the syncing thread right after the step, while the path still names what was synced.
    const struct stat file = fileAt(path);
    std::lock_guard lock(mutex_);
    steps_.push_back({step, QDir::cleanPath(path), file.st_dev, file.st_ino});
  });
}

FileSyncLog::~FileSyncLog() { platform::foundation::setFileSyncObserver(nullptr); }

bool FileSyncLog::isOnDisk(const QString& path) const {
  const struct stat file = fileAt(path);
  if (file.st_ino == 0) return false;
  const auto sameFile = [&](const Step& step) { return step.inode == file.st_ino && step.device == file.st_dev; };
  std::lock_guard lock(mutex_);
  const auto data = std::find_if(steps_.begin(), steps_.end(), [&](const Step& step) {
    return step.step == platform::foundation::FileSyncStep::Data && sameFile(step);
  });
  return std::any_of(data, steps_.end(), [&](const Step& step) {
    return step.step == platform::foundation::FileSyncStep::FolderEntry && sameFile(step) &&
           step.path == QDir::cleanPath(path);
  });
}

}  // namespace testsupport
