/*
 * Pairs a list ordered by use with a hash from key to list position, so no operation on a key
 * searches the list; both change together under one mutex.
 */
#include "platform/foundation/RecentUseTable.h"

namespace platform::foundation {

RecentUseTable::RecentUseTable(quint64 capacity) : capacity_(capacity) {}

QString RecentUseTable::cacheKey(const QString& key) {
  std::lock_guard lock(mutex_);
  const auto found = positions_.find(key);
  if (found != positions_.end()) {
    // Splicing relinks the node without invalidating the iterator held in positions_.
    byRecentUse_.splice(byRecentUse_.end(), byRecentUse_, *found);
    return {};
  }
  QString evicted;
  // The empty check guards front() at capacity 0, where the table still holds one key.
  if (!byRecentUse_.empty() && quint64(byRecentUse_.size()) >= capacity_) {
    evicted = byRecentUse_.front();
    positions_.remove(evicted);
    byRecentUse_.pop_front();
  }
  positions_.insert(key, byRecentUse_.insert(byRecentUse_.end(), key));
  return evicted;
}

void RecentUseTable::removeKey(const QString& key) {
  std::lock_guard lock(mutex_);
  const auto found = positions_.find(key);
  if (found == positions_.end()) return;
  byRecentUse_.erase(*found);
  positions_.erase(found);
}

void RecentUseTable::removeAllKeys() {
  std::lock_guard lock(mutex_);
  byRecentUse_.clear();
  positions_.clear();
}

QStringList RecentUseTable::keysByRecentUse() const {
  std::lock_guard lock(mutex_);
  return QStringList(byRecentUse_.begin(), byRecentUse_.end());
}

}  // namespace platform::foundation
