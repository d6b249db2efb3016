/*
 * Remembers which ids are liked or followed during a session, and holds loose items by key. A
 * membership change is written to types_ at once and then queued on the main scheduler, where
 * deliver copies it to delivered_ and tells subscribers. contains reads the first set, while
 * idChanged starts from the second. One mutex guards both sets and the items.
 */
#include "SonbrixKit/core/api/SBSessionCache.h"

using platform::reactive::Scheduler;
using platform::reactive::Signal;

namespace {

// Lists the types the cache accepts. setMember drops changes for a type that has no entry here, so
// a new type must be added in this map.
QHash<QString, QSet<QString>> emptyTypes() {
  return {{SBSessionCache::likeType, {}}, {SBSessionCache::followType, {}}};
}

}  // namespace

// The object must be owned by a shared_ptr, because setMember and idChanged rely on
// weak_from_this.
std::shared_ptr<SBSessionCache> SBSessionCache::create(std::shared_ptr<Scheduler> mainScheduler) {
  return std::shared_ptr<SBSessionCache>(new SBSessionCache(std::move(mainScheduler)));
}

SBSessionCache::SBSessionCache(std::shared_ptr<Scheduler> mainScheduler)
    : mainScheduler_(std::move(mainScheduler)), types_(emptyTypes()), delivered_(emptyTypes()) {}

void SBSessionCache::clear() {
  std::lock_guard lock(mutex_);
  types_ = emptyTypes();
  delivered_ = emptyTypes();
  items_.clear();
}

void SBSessionCache::add(const QString& id, const QString& type) { setMember(id, type, true); }

void SBSessionCache::remove(const QString& id, const QString& type) { setMember(id, type, false); }

bool SBSessionCache::contains(const QString& id, const QString& type) const {
  std::lock_guard lock(mutex_);
  const auto set = types_.constFind(type);
  return set != types_.cend() && set->contains(id);
}

// Records the earlier membership for rollback. Liking an id already liked stores true, so undoing
// it leaves the like in place.
SBSessionCache::Change SBSessionCache::change(const QString& id, const QString& type, bool member) {
  Change change{id, type, contains(id, type)};
  setMember(id, type, member);
  return change;
}

void SBSessionCache::rollback(const Change& change) { setMember(change.id, change.type, change.wasMember); }

void SBSessionCache::setMember(const QString& id, const QString& type, bool member) {
  std::lock_guard lock(mutex_);
  const auto set = types_.find(type);
  if (set == types_.end()) return;
  if (member) {
    set->insert(id);
  } else {
    set->remove(id);
  }
  // Scheduled under the lock, so subscribers see the changes in the order they were made.
  mainScheduler_->schedule([weakCache = weak_from_this(), id, type, member] {
    if (const auto cache = weakCache.lock()) cache->deliver(id, type, member);
    return platform::reactive::Disposable();
  });
}

void SBSessionCache::deliver(const QString& id, const QString& type, bool member) {
  {
    std::lock_guard lock(mutex_);
    const auto set = delivered_.find(type);
    if (set == delivered_.end()) return;
    if (member) {
      set->insert(id);
    } else {
      set->remove(id);
    }
  }
  // Sent after the lock is released, so subscribers do not run while this method holds it.
  changes_.sendNext(QVariant::fromValue(MembershipChange{id, type, member}));
}

Signal SBSessionCache::idChanged(const QString& id, const QString& type) const {
  std::weak_ptr<const SBSessionCache> weakCache = weak_from_this();
  // Deferred, so the starting value is read at subscription. Taking it from delivered_ means a
  // change still queued arrives later as an event and is not already counted in the first value.
  return Signal::defer([weakCache, id, type] {
    const auto cache = weakCache.lock();
    if (!cache) return Signal::empty();
    const Signal later =
        cache->changes_.signal()
            .filter([id, type](const QVariant& value) {
              const auto change = value.value<MembershipChange>();
              return change.id == id && change.type == type;
            })
            .map([](const QVariant& value) { return QVariant(value.value<MembershipChange>().member); });
    std::lock_guard lock(cache->mutex_);
    return later.startWith(cache->delivered_.value(type).contains(id));
  });
}

void SBSessionCache::cacheItem(const QVariant& item, const QString& key) {
  std::lock_guard lock(mutex_);
  items_.insert(key, item);
}

QVariant SBSessionCache::getItemForKey(const QString& key) const {
  std::lock_guard lock(mutex_);
  return items_.value(key);
}

void SBSessionCache::removeItemForKey(const QString& key) {
  std::lock_guard lock(mutex_);
  items_.remove(key);
}

// Reads and removes under one lock, so two callers cannot both get the same stored item.
QVariant SBSessionCache::takeItemForKey(const QString& key) {
  std::lock_guard lock(mutex_);
  return items_.take(key);
}

// An unknown count stays unknown. A negative one is raised to 0 first, so -3 becomes 1.
std::optional<qint64> SBSessionCache::incrementedCount(std::optional<qint64> count) {
  if (!count) return count;
  return std::max<qint64>(*count, 0) + 1;
}

// Stops at zero: 1 becomes 0, and 0 stays 0.
std::optional<qint64> SBSessionCache::decrementedCount(std::optional<qint64> count) {
  if (!count) return count;
  return std::max<qint64>(*count - 1, 0);
}
