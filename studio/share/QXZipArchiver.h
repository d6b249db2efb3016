#pragma once

#include "platform/zip/ZipWriter.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

// Writes one zip archive at a time: create it, add entries from files or from
// memory, close it. Every operation answers whether it succeeded. A refused entry
// name (one that would unpack outside its folder) is skipped and the archive goes
// on; any other failed entry abandons the archive and deletes its file, so a
// broken archive is never left behind. Used from one thread at a time.
class QXZipArchiver {
 public:
  // Replaces a file at `path`.
  bool createZipFile(const QString& path);
  // The file of the last create; empty before.
  const QUrl& zipFileURL() const { return zipFileURL_; }
  // Dated now.
  bool addDataToZip(const QByteArray& data, const QString& name);
  // Dated with the file's modification date.
  bool addFileToZip(const QString& path, const QString& name);
  // False when no archive is open.
  bool closeZipFile();

 private:
  platform::zip::ZipWriter writer_;
  QUrl zipFileURL_;
};
