#pragma once

#include "platform/foundation/Error.h"

#include <QString>

namespace platform::zip {

// Writes a new zip archive, one deflated entry per file, in the order added.
// Used from one thread at a time. An archive is complete only after `close`
// succeeds: a failed entry, a failed close, or a writer destroyed while open
// closes the archive and deletes its file, so no partial archive is left.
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
  // Finishes the archive; false with `error` filled, and the file deleted, on failure.
  bool close(foundation::Error* error);
  bool isOpen() const { return handle_ != nullptr; }

 private:
  bool fail(const foundation::Error& failure, foundation::Error* error);
  void abandon();

  void* handle_ = nullptr;  // minizip's zipFile
  QString path_;
};

}  // namespace platform::zip
