/*
 * Maps a window of a file onto a read-only, seekable device. The position of `file_` is the one
 * source of truth for reading: opening puts it at the start of the range, seeking moves it by the
 * same offset, and each read works out from it how much is left.
 */
#include "platform/net/FileRangeDevice.h"

#include <algorithm>

namespace platform::net {

FileRangeDevice::FileRangeDevice(const QString& path, qint64 offset, qint64 length)
    : file_(path), offset_(offset), length_(length) {}

bool FileRangeDevice::open(OpenMode mode) {
  if ((mode & QIODevice::ReadWrite) != QIODevice::ReadOnly) {
    setErrorString(QStringLiteral("A file range is read only."));
    return false;
  }
  if (offset_ < 0 || length_ < 0 || !file_.open(QIODevice::ReadOnly)) {
    setErrorString(file_.errorString());
    return false;
  }
  if (file_.size() < offset_ + length_ || !file_.seek(offset_)) {
    file_.close();
    setErrorString(QStringLiteral("The file is shorter than the range."));
    return false;
  }
  return QIODevice::open(mode | QIODevice::Unbuffered);
}

void FileRangeDevice::close() {
  QIODevice::close();
  file_.close();
}

bool FileRangeDevice::seek(qint64 position) {
  if (position < 0 || position > length_ || !file_.seek(offset_ + position)) return false;
  return QIODevice::seek(position);
}

qint64 FileRangeDevice::readData(char* data, qint64 maximum) {
  // With offset 100 and length 50, a file position of 130 leaves 50 - 30 = 20 bytes, so a request
  // for 64 reads 20.
  const qint64 left = length_ - (file_.pos() - offset_);
  return left > 0 ? file_.read(data, std::min(maximum, left)) : 0;
}

qint64 FileRangeDevice::writeData(const char*, qint64) { return -1; }

}  // namespace platform::net
