#pragma once

#include "SonbrixKit/core/analytics/QXAEvent.h"

#include <QList>
#include <QString>

#include <memory>
#include <mutex>

class SBCache;

// The pipeline's queue of events waiting to be sent, oldest first, bounded: a full
// queue drops its oldest events. Archived in the cache's expiring layer. Safe from
// any thread.
class QXAEventStore {
 public:
  static inline const QString cacheKey = QStringLiteral("QXAEventStore");
  static constexpr qint64 defaultLimit = 10000;

  // A limit of 0 or less is the default limit. `cache` outlives the store.
  QXAEventStore(SBCache& cache, qint64 limit);

  void storeEvent(std::shared_ptr<QXAEvent> event);
  // The oldest `count` events, or all when there are fewer; the queue keeps them.
  QList<std::shared_ptr<QXAEvent>> nextEventBatch(qint64 count) const;
  // Removes every queued event equal to one of `events`, as after they were sent.
  void removeEvents(const QList<std::shared_ptr<QXAEvent>>& events);
  void archive() const;
  // Replaces the queue with the archived one, when there is one.
  void unarchive();

  quint64 limit() const { return limit_; }
  QList<std::shared_ptr<QXAEvent>> events() const;

 private:
  const quint64 limit_;
  SBCache& cache_;
  mutable std::mutex mutex_;
  QList<std::shared_ptr<QXAEvent>> events_;
};
