/*
 * Copies a byte range of a file into a temporary file on first request and remembers the outcome
 * under a mutex.
 */
#include "SonbrixKit/core/SBFilePart.h"

#include "platform/foundation/StandardPaths.h"
#include "platform/foundation/Uuid.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace {
constexpr qint64 copyBufferBytes = 256 * 1024;
}  // namespace

SBFilePart::SBFilePart(QUrl originalFile, quint64 startLocation, quint64 partLength)
    : originalFile_(std::move(originalFile)), startLocation_(startLocation), partLength_(partLength) {}

QUrl SBFilePart::file() {
  // The lock is held through the copying, so a second caller waits and gets the same file instead
  // of cutting another.
  std::lock_guard lock(mutex_);
  if (!cutDone_) {
    file_ = cut();
    // Set after a failure too: later calls return the empty URL without trying again.
    cutDone_ = true;
  }
  return file_;
}

QUrl SBFilePart::madeFile() const {
  std::lock_guard lock(mutex_);
  return file_;
}

QUrl SBFilePart::cut() const {
  QFile original(originalFile_.toLocalFile());
  if (!original.open(QIODevice::ReadOnly) || !original.seek(qint64(startLocation_))) return {};
  const QString path =
      QDir(platform::foundation::StandardPaths::temporary()).filePath(platform::foundation::uuidString());
  // Written beside its final name and renamed when whole, so a half-cut part never
  // passes for a part.
  QSaveFile part(path);
  if (!part.open(QIODevice::WriteOnly)) return {};
  QByteArray buffer;
  // A part of 600 KiB is copied as 256, 256 and 88 KiB.
  for (qint64 left = qint64(partLength_); left > 0;) {
    buffer = original.read(std::min(left, copyBufferBytes));
    // An empty read while bytes are still due means the original ended early or failed, so the
    // part is given up.
    if (buffer.isEmpty() || part.write(buffer) != buffer.size()) {
      part.cancelWriting();
      return {};
    }
    left -= buffer.size();
  }
  return part.commit() ? QUrl::fromLocalFile(path) : QUrl();
}
