/*
 * Stores each entry as a file named by the hash of its URL and keeps a table of recent use in step
 * with those files. Reads and writes find their file through pathForURL, then report the use to
 * updateMngtTable, which deletes the file of whatever key the table pushes out. Expiry rests on
 * the file's modification time alone, so it carries over a restart along with the files.
 */
#include "platform/foundation/FileCache.h"

#include "platform/foundation/FileNames.h"
#include "platform/foundation/StandardPaths.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform::foundation {

FileCache::FileCache(const QString& name, quint64 capacity, double expiration)
    : expiration_(expiration), name_(name), table_(capacity), path_(pathFromName(name)) {
  if (path_.isEmpty()) return;
  // Oldest first, so the entries written last are the ones the table keeps.
  const QFileInfoList files =
      QDir(path_).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Time | QDir::Reversed);
  // A file's name is already its key, so it enters the table without hashing.
  for (const QFileInfo& file : files) table_.cacheKey(file.fileName());
}

bool FileCache::hasDataForURL(const QString& url) const {
  const QString path = pathForURL(url);
  return !path.isEmpty() && QFileInfo(path).isFile();
}

std::optional<QByteArray> FileCache::dataForURL(const QString& url) {
  const QString path = pathForURL(url);
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isFile()) return std::nullopt;
  // Age is in seconds: with an expiration of 60, a file written 61500 ms ago has age 61.5 and is
  // dropped, while one at exactly 60 is still served. A modification time in the future gives a
  // negative age and counts as fresh.
  const double age = info.lastModified().msecsTo(QDateTime::currentDateTimeUtc()) / 1000.0;
  if (age > expiration_) {
    const QString key = keyForURL(url);
    table_.removeKey(key);
    removeFile(key);
    return std::nullopt;
  }
  // Moves the entry up in the table but leaves the modification time alone, so reading does not
  // extend its life.
  updateMngtTable(url);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

void FileCache::storeData(const QByteArray& data, const QString& url) {
  const QString path = pathForURL(url);
  if (path.isEmpty()) return;
  // Written aside and renamed into place, so a reader never sees half an entry.
  QSaveFile file(path);
  // The table hears of the entry only after the commit; a failed write leaves the earlier file in
  // place.
  if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) return;
  updateMngtTable(url);
}

void FileCache::updateMngtTable(const QString& url) {
  const QString evicted = table_.cacheKey(keyForURL(url));
  if (!evicted.isEmpty()) removeFile(evicted);
}

void FileCache::clear() {
  if (path_.isEmpty()) return;
  // The folder goes too, so it is made again at once: later writes need it to exist.
  QDir(path_).removeRecursively();
  QDir().mkpath(path_);
  table_.removeAllKeys();
}

QString FileCache::keyForURL(const QString& url) {
  if (url.isEmpty()) return {};
  return QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString FileCache::pathForURL(const QString& url) const {
  const QString key = keyForURL(url);
  if (key.isEmpty() || path_.isEmpty()) return {};
  return path_ + QLatin1Char('/') + key;
}

QString FileCache::pathFromName(const QString& name) {
  if (!isPlainFileName(name)) return {};
  const QString path = StandardPaths::caches() + QLatin1Char('/') + name;
  QDir().mkpath(path);
  return path;
}

void FileCache::removeFile(const QString& key) const { QFile::remove(path_ + QLatin1Char('/') + key); }

}  // namespace platform::foundation
