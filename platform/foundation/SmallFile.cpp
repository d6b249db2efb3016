#include "platform/foundation/SmallFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::foundation {

namespace {
const QString notRegular = QStringLiteral("it is not a regular file");
// What a file that grows while it is read adds to the buffer at least.
constexpr qint64 readChunkBytes = 64 * 1024;

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

std::optional<QByteArray> readOpened(int file, qint64 maximumBytes, QString* reason) {
  struct stat status {};
  if (::fstat(file, &status) != 0) {
    *reason = systemReason(errno);
    return std::nullopt;
  }
  if (!S_ISREG(status.st_mode)) {
    *reason = notRegular;
    return std::nullopt;
  }
  const QString tooLarge = QStringLiteral("it is larger than the %1 bytes allowed").arg(maximumBytes);
  if (status.st_size > maximumBytes) {
    *reason = tooLarge;
    return std::nullopt;
  }
  // The file may grow while it is read: one byte beyond the bound tells. The buffer
  // starts at the file's length and grows as it does, never past that byte, so any
  // bound (the largest one too) costs only what the file holds.
  const qint64 limit = maximumBytes < std::numeric_limits<qint64>::max() ? maximumBytes + 1 : maximumBytes;
  QByteArray contents(qsizetype(std::min<qint64>(qint64(status.st_size) + 1, limit)), Qt::Uninitialized);
  qint64 filled = 0;
  for (;;) {
    if (filled == contents.size()) {
      if (filled >= limit) break;
      contents.resize(qsizetype(std::min(limit, filled + std::max<qint64>(filled, readChunkBytes))));
    }
    const ssize_t count = ::read(file, contents.data() + filled, size_t(contents.size() - filled));
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      *reason = systemReason(errno);
      return std::nullopt;
    }
    filled += count;
  }
  if (filled > maximumBytes) {
    *reason = tooLarge;
    return std::nullopt;
  }
  contents.truncate(filled);
  return contents;
}
}  // namespace

std::optional<QByteArray> readSmallFile(const QString& path, qint64 maximumBytes, QString* reason) {
  QString unused;
  if (!reason) reason = &unused;
  // Not blocking: opening a FIFO would otherwise wait for a writer, and a device is
  // never read, only judged by its descriptor; nor does a terminal become this
  // process's own.
  const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file < 0) {
    *reason = systemReason(errno);
    return std::nullopt;
  }
  auto contents = readOpened(file, maximumBytes, reason);
  ::close(file);
  return contents;
}

}  // namespace platform::foundation
