#pragma once

#include <QFile>
#include <QIODevice>

namespace platform::net {

// Bytes [offset, offset + length) of a file, read in place as a device of their own:
// position 0 is the file's `offset`, and the device ends where the range does. An
// upload sends a part of a large file this way, without a copy of the part.
class FileRangeDevice : public QIODevice {
 public:
  FileRangeDevice(const QString& path, qint64 offset, qint64 length);

  // Opens for reading only; fails when the file no longer holds the whole range.
  bool open(OpenMode mode) override;
  void close() override;
  bool isSequential() const override { return false; }
  qint64 size() const override { return length_; }
  bool seek(qint64 position) override;

 protected:
  qint64 readData(char* data, qint64 maximum) override;
  qint64 writeData(const char* data, qint64 length) override;

 private:
  QFile file_;
  const qint64 offset_;
  const qint64 length_;
};

}  // namespace platform::net
