/*
 * Writes a zip archive through minizip, with one handle as its central state: non-null from a
 * successful create until close or abandon clears it. Adding an entry passes admits, then
 * openEntry starts it, the bytes go in, and the entry is closed before another can start. Errors
 * leave in two ways: refuse logs and reports but keeps the archive, while fail also abandons an
 * open one and deletes its file.
 */
#include "platform/zip/ZipWriter.h"

#include "platform/zip/Logging.h"
#include "platform/zip/ZipError.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <minizip/zip.h>

namespace platform::zip {

namespace {

// addFile copies in blocks of this size, so a large file is never held in memory whole.
constexpr qint64 copyBlockSize = 256 * 1024;

// An unreadable date leaves every field 0.
// Made on Unix, version 2.0: readers then take the names as they are flagged, not
// through the DOS code page, and the entries as files readable by all.
constexpr uLong madeByUnix = (3 << 8) | 20;
constexpr uLong regularFileReadableByAll = 0100644;

zip_fileinfo entryInfo(const QDateTime& modified) {
  zip_fileinfo info{};
  // The Unix mode sits in the upper 16 bits of the attributes: 0100644 is 0x81a4, which gives
  // 0x81a40000.
  info.external_fa = regularFileReadableByAll << 16;
  if (!modified.isValid()) return info;
  info.tmz_date.tm_sec = static_cast<uInt>(modified.time().second());
  info.tmz_date.tm_min = static_cast<uInt>(modified.time().minute());
  info.tmz_date.tm_hour = static_cast<uInt>(modified.time().hour());
  info.tmz_date.tm_mday = static_cast<uInt>(modified.date().day());
  // minizip counts months from 0 and Qt from 1, so March goes in as 2.
  info.tmz_date.tm_mon = static_cast<uInt>(modified.date().month() - 1);
  info.tmz_date.tm_year = static_cast<uInt>(modified.date().year());
  return info;
}

// Unpackers join the name to their folder, reading '\\' as '/' too.
bool escapesFolder(const QString& entryName) {
  QString name = entryName;
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // The colon test catches drive names such as C:name, and with them any other name whose second
  // character is a colon.
  if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || (name.size() > 1 && name.at(1) == QLatin1Char(':'))) {
    return true;
  }
  // Whole parts are compared, so a..b passes while docs\..\x is refused.
  return name.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

}  // namespace

ZipWriter::~ZipWriter() {
  if (isOpen()) abandon();
}

bool ZipWriter::create(const QString& path, foundation::Error* error) {
  // A writer still open drops its unfinished archive, file included, before it starts another.
  if (isOpen()) abandon();
  QFile::remove(path);
  handle_ = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
  if (!handle_) return fail(zipError(ZipErrorCode::CannotCreate, QStringLiteral("Cannot create %1").arg(path)), error);
  path_ = path;
  return true;
}

bool ZipWriter::admits(const QString& entryName, foundation::Error* error) {
  if (!isOpen()) return fail(zipError(ZipErrorCode::NotOpen, QStringLiteral("No zip archive is open")), error);
  if (escapesFolder(entryName)) {
    // Nothing has been written for this entry yet, so the archive and its earlier entries can
    // stay.
    return refuse(zipError(ZipErrorCode::UnsafeEntryName, QStringLiteral("Refused entry name %1").arg(entryName)),
                  error);
  }
  return true;
}

// Tests neither the handle nor the name, so callers go through admits first. On success the entry
// is left open in the handle and the caller has to close it.
bool ZipWriter::openEntry(const QString& entryName, const QDateTime& modified, qint64 size, foundation::Error* error) {
  const zip_fileinfo info = entryInfo(modified);
  // The ordinary 32-bit size fields of a zip entry cannot hold sizes from 0xffffffff up.
  const bool zip64 = size >= 0xffffffffLL;
  // Names are written in UTF-8 and flagged so.
  constexpr uLong utf8NamesFlag = 1 << 11;
  if (zipOpenNewFileInZip4_64(handle_, entryName.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                              Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                              nullptr, 0, madeByUnix, utf8NamesFlag, zip64 ? 1 : 0) != ZIP_OK) {
    return fail(zipError(ZipErrorCode::WriteFailed, QStringLiteral("Cannot add entry %1").arg(entryName)), error);
  }
  return true;
}

bool ZipWriter::addData(const QByteArray& data, const QString& entryName, const QDateTime& modified,
                        foundation::Error* error) {
  if (!admits(entryName, error) || !openEntry(entryName, modified, data.size(), error)) return false;
  const bool written = zipWriteInFileInZip(handle_, data.constData(), static_cast<unsigned>(data.size())) == ZIP_OK;
  // The close comes first in the condition so that the entry is closed even after a failed write.
  if (zipCloseFileInZip(handle_) != ZIP_OK || !written) {
    return fail(zipError(ZipErrorCode::WriteFailed, QStringLiteral("Cannot write entry %1").arg(entryName)), error);
  }
  return true;
}

bool ZipWriter::addFile(const QString& filePath, const QString& entryName, foundation::Error* error) {
  if (!admits(entryName, error)) return false;
  QFile source(filePath);
  if (!source.open(QIODevice::ReadOnly)) {
    return fail(zipError(ZipErrorCode::CannotReadEntry, QStringLiteral("Cannot read %1").arg(filePath)), error);
  }
  if (!openEntry(entryName, QFileInfo(filePath).lastModified(), source.size(), error)) return false;
  bool written = true;
  while (written && !source.atEnd()) {
    const QByteArray block = source.read(copyBlockSize);
    if (block.isEmpty() && source.error() != QFileDevice::NoError) {
      // The entry is closed before fail closes the archive around it.
      zipCloseFileInZip(handle_);
      return fail(zipError(ZipErrorCode::CannotReadEntry, QStringLiteral("Cannot read %1").arg(filePath)), error);
    }
    written = zipWriteInFileInZip(handle_, block.constData(), static_cast<unsigned>(block.size())) == ZIP_OK;
  }
  if (zipCloseFileInZip(handle_) != ZIP_OK || !written) {
    return fail(zipError(ZipErrorCode::WriteFailed, QStringLiteral("Cannot write entry %1").arg(entryName)), error);
  }
  return true;
}

bool ZipWriter::close(foundation::Error* error) {
  if (!isOpen()) return fail(zipError(ZipErrorCode::NotOpen, QStringLiteral("No zip archive is open")), error);
  const int status = zipClose(handle_, nullptr);
  handle_ = nullptr;
  if (status != ZIP_OK) {
    // The handle is already null, so fail will not abandon the archive; its file has to be deleted
    // here.
    QFile::remove(path_);
    return fail(zipError(ZipErrorCode::CloseFailed, QStringLiteral("Cannot finish %1").arg(path_)), error);
  }
  return true;
}

bool ZipWriter::refuse(const foundation::Error& failure, foundation::Error* error) {
  qCWarning(lcZip) << failure.description();
  if (error) *error = failure;
  return false;
}

bool ZipWriter::fail(const foundation::Error& failure, foundation::Error* error) {
  qCWarning(lcZip) << failure.description();
  if (isOpen()) abandon();
  if (error) *error = failure;
  return false;
}

void ZipWriter::abandon() {
  zipClose(handle_, nullptr);
  handle_ = nullptr;
  QFile::remove(path_);
}

}  // namespace platform::zip
