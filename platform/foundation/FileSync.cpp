#include "platform/foundation/FileSync.h"
#include "platform/foundation/Logging.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace platform::foundation {

namespace {

struct SharedObserver {
  std::mutex mutex;
  FileSyncObserver observer;
};

SharedObserver& sharedObserver() {
  static SharedObserver shared;
  return shared;
}

void tellObserver(FileSyncStep step, const QString& path) {
  FileSyncObserver observer;
  {
    SharedObserver& shared = sharedObserver();
    std::lock_guard lock(shared.mutex);
    observer = shared.observer;
  }
  if (observer) observer(step, path);
}

std::error_code systemError(int error) { return {error, std::system_category()}; }

// Opens `path` read-only (enough for a sync on Linux), syncs it with `sync` and tells
// the observer that `step` is done for `synced`.
std::error_code syncOpened(const QString& path, int flags, int (*sync)(int), FileSyncStep step, const QString& synced) {
  const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | flags);
  if (file < 0) return systemError(errno);
  int result;
  do {
    result = sync(file);
  } while (result != 0 && errno == EINTR);
  // EINVAL: the file system keeps nothing it could sync for this kind of file.
  const int error = result == 0 || errno == EINVAL ? 0 : errno;
  ::close(file);
  if (error != 0) return systemError(error);
  tellObserver(step, synced);
  return {};
}

}  // namespace

std::error_code syncFileData(const QString& path) { return syncOpened(path, 0, ::fdatasync, FileSyncStep::Data, path); }

std::error_code syncFolderEntry(const QString& path) {
  return syncOpened(QFileInfo(path).absolutePath(), O_DIRECTORY, ::fsync, FileSyncStep::FolderEntry, path);
}

std::error_code renameDurably(const QString& from, const QString& to) {
  if (const std::error_code error = syncFileData(from)) return error;
  if (from != to && std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
    return systemError(errno);
  if (const std::error_code error = syncFolderEntry(to))
    qCWarning(lcFiles, "The name of %s may not survive a power cut, its folder cannot be synced: %s", qPrintable(to),
              error.message().c_str());
  return {};
}

WriteBehind::WriteBehind(const QString& path)
    : file_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {}

WriteBehind::~WriteBehind() {
  if (file_ >= 0) ::close(file_);
}

void WriteBehind::grewTo(std::int64_t length) {
  // Large enough steps that the disk writes whole runs, small enough that little is left at the end.
  constexpr std::int64_t step = 8 << 20;
  if (file_ < 0 || length - started_ < step) return;
  // A hint: where it fails, the final sync writes everything, as it would without it.
  ::sync_file_range(file_, started_, length - started_, SYNC_FILE_RANGE_WRITE);
  started_ = length;
}

void setFileSyncObserver(FileSyncObserver observer) {
  SharedObserver& shared = sharedObserver();
  std::lock_guard lock(shared.mutex);
  shared.observer = std::move(observer);
}

}  // namespace platform::foundation
