/*
 * Answers free space from a replaceable source, or from QStorageInfo when none is set.
 */
#include "platform/foundation/FileSystemSpace.h"

#include <QStorageInfo>

#include <mutex>

namespace platform::foundation::FileSystemSpace {

namespace {

std::mutex sourceMutex;
Source posedSource;

std::optional<qint64> systemAvailableBytes(const QString& path) {
  const QStorageInfo storage(path);
  if (!storage.isValid() || !storage.isReady()) return std::nullopt;
  const qint64 bytes = storage.bytesAvailable();
  // A negative figure means the size is unknown, so it becomes none rather than a number.
  return bytes >= 0 ? std::optional<qint64>(bytes) : std::nullopt;
}

}  // namespace

std::optional<qint64> availableBytes(const QString& path) {
  // Copied under the lock and called after it is released, so a source may itself call
  // setSourceForTesting without deadlock.
  Source source;
  {
    std::lock_guard lock(sourceMutex);
    source = posedSource;
  }
  return source ? source(path) : systemAvailableBytes(path);
}

void setSourceForTesting(Source source) {
  std::lock_guard lock(sourceMutex);
  posedSource = std::move(source);
}

}  // namespace platform::foundation::FileSystemSpace
