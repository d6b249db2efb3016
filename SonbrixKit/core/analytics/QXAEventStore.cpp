/*
 * Keeps a bounded queue of events under a mutex and saves it to the cache or loads it from there
 * as plain values.
 */
#include "SonbrixKit/core/analytics/QXAEventStore.h"

#include "SonbrixKit/core/foundation/SBCache.h"

#include <algorithm>

QXAEventStore::QXAEventStore(SBCache& cache, qint64 limit)
    : limit_(limit > 0 ? quint64(limit) : quint64(defaultLimit)), cache_(cache) {}

void QXAEventStore::storeEvent(std::shared_ptr<QXAEvent> event) {
  // Makes room before appending: with a limit of 3 and 3 queued, one is dropped. It loops because
  // unarchive may load more than the limit.
  std::lock_guard lock(mutex_);
  while (quint64(events_.size()) >= limit_) events_.removeFirst();
  events_.append(std::move(event));
}

QList<std::shared_ptr<QXAEvent>> QXAEventStore::nextEventBatch(qint64 count) const {
  std::lock_guard lock(mutex_);
  // first() needs a count within the list, so with 3 queued, -1 becomes 0 and 50 becomes 3.
  return events_.first(std::clamp<qint64>(count, 0, events_.size()));
}

void QXAEventStore::removeEvents(const QList<std::shared_ptr<QXAEvent>>& events) {
  std::lock_guard lock(mutex_);
  // Compares contents, not pointers, so events rebuilt by unarchive match too.
  events_.removeIf([&events](const std::shared_ptr<QXAEvent>& queued) {
    return std::any_of(events.begin(), events.end(),
                       [&queued](const std::shared_ptr<QXAEvent>& sent) { return *sent == *queued; });
  });
}

void QXAEventStore::archive() const {
  QVariantList archived;
  {
    // Held only while the values are copied; the cache write happens outside the lock.
    std::lock_guard lock(mutex_);
    for (const auto& event : events_) archived << QXAEvent::jsonMap().values(*event);
  }
  cache_.cacheInsecure(archived, cacheKey);
}

void QXAEventStore::unarchive() {
  const QVariant archived = cache_.fetchInsecureModelForKey(cacheKey);
  if (archived.typeId() != QMetaType::QVariantList) return;
  QList<std::shared_ptr<QXAEvent>> events;
  for (const QVariant& values : archived.toList()) {
    platform::foundation::Error error;
    // Entries that cannot be mapped are skipped, and their error is dropped.
    if (auto event = QXAEvent::jsonMap().fromValues(values.toMap(), &error)) events << event;
  }
  std::lock_guard lock(mutex_);
  events_ = std::move(events);
}

QList<std::shared_ptr<QXAEvent>> QXAEventStore::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}
