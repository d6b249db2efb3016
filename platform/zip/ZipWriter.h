#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace platform::zip {

// Writes a new zip archive, one deflated entry per file or block of bytes, in the
// order added (two entries may share a name). Used from one thread at a time. An
// archive is complete only after `close` succeeds: a failed entry, a failed close,
// or a writer destroyed while open closes the archive and deletes its file, so no
// partial archive is left. An entry name that would lead out of the folder the
// archive is unpacked into (absolute, or with a ".." part) is refused before
// anything is written, and the archive stays open.
class ZipWriter {
 public:
  ZipWriter() = default;
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Creates the archive at `path`, replacing a file there; false with `error` filled when it cannot.
  bool create(const QString& path, foundation::Error* error);
  // Adds the bytes of the file at `filePath` under `entryName` (a relative name,
  // '/' between folders); false with `error` filled, and the archive deleted, on failure.
  bool addFile(const QString& filePath, const QString& entryName, foundation::Error* error);
  // Adds `data` under `entryName`, dated `modified`; fails as `addFile` does.
  bool addData(const QByteArray& data, const QString& entryName, const QDateTime& modified, foundation::Error* error);
  // Finishes the archive; false with `error` filled, and the file deleted, on failure.
  bool close(foundation::Error* error);
  bool isOpen() const { return handle_ != nullptr; }

 private:
  // Whether an entry of that name may be added now: the archive is open and the name stays inside.
  bool admits(const QString& entryName, foundation::Error* error);
  bool openEntry(const QString& entryName, const QDateTime& modified, qint64 size, foundation::Error* error);
  bool fail(const foundation::Error& failure, foundation::Error* error);
  static bool refuse(const foundation::Error& failure, foundation::Error* error);
  void abandon();

  void* handle_ = nullptr;  // minizip's zipFile
  QString path_;
};

}  // namespace platform::zip
