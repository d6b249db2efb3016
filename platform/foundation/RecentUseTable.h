#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <list>
#include <mutex>

namespace platform::foundation {

// The least-recently-used bookkeeping of a file cache: which entry keys it holds and
// in what order they were last used. The order is kept by use, not by the clock, so a
// clock set back can neither protect old entries nor let the table grow.
// Safe to use from several threads.
class RecentUseTable {
 public:
  explicit RecentUseTable(quint64 capacity);
  RecentUseTable(const RecentUseTable&) = delete;
  RecentUseTable& operator=(const RecentUseTable&) = delete;

  quint64 capacity() const { return capacity_; }

  // Records a use of `key`. When a new key finds the table full, the least recently
  // used key is forgotten and returned so its file can go; otherwise a null string.
  QString cacheKey(const QString& key);
  void removeKey(const QString& key);
  void removeAllKeys();
  // The keys held, least recently used first.
  QStringList keysByRecentUse() const;

 private:
  const quint64 capacity_;
  mutable std::mutex mutex_;
  std::list<QString> byRecentUse_;  // least recent at the front
  QHash<QString, std::list<QString>::iterator> positions_;
};

}  // namespace platform::foundation
