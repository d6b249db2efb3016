#pragma once

#include "platform/foundation/RecentUseTable.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace platform::foundation {

// A URL-keyed file cache: one folder under the Caches directory, one file per entry
// named by the MD5 of the entry's key string. The table keeps at most `capacity`
// entries by evicting the least recently used; an entry whose file was written more
// than `expiration` seconds ago is discarded when read. Files survive restarts: the
// table is rebuilt from the folder when the cache is created.
class FileCache {
 public:
  // A name that is empty or could leave the Caches directory gives a cache with no
  // folder, which stores nothing.
  FileCache(const QString& name, quint64 capacity, double expiration);
  FileCache(const FileCache&) = delete;
  FileCache& operator=(const FileCache&) = delete;

  // Whether the entry's file exists, fresh or not.
  bool hasDataForURL(const QString& url) const;
  // The stored bytes of a fresh entry; none when absent, expired or unreadable.
  std::optional<QByteArray> dataForURL(const QString& url);
  // Writes the entry (replacing any earlier one and restarting its expiry).
  void storeData(const QByteArray& data, const QString& url);
  // Records a use of the entry and deletes the file of the entry it evicts.
  void updateMngtTable(const QString& url);
  // Deletes every file of the cache and forgets every entry.
  void clear();

  // The lower-case hexadecimal MD5 of the UTF-8 key; empty for an empty key.
  static QString keyForURL(const QString& url);
  // The entry's file path; empty for an empty key.
  QString pathForURL(const QString& url) const;
  // The folder of that name under the Caches directory, created when missing.
  static QString pathFromName(const QString& name);

  const QString& name() const { return name_; }
  const QString& path() const { return path_; }
  double expiration() const { return expiration_; }
  RecentUseTable& table() { return table_; }
  const RecentUseTable& table() const { return table_; }

 private:
  void removeFile(const QString& key) const;

  const double expiration_;
  const QString name_;
  RecentUseTable table_;
  const QString path_;
};

}  // namespace platform::foundation
