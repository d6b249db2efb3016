/*
 * Matches posted notifications to registered entries by name and sender, then calls each handler
 * directly or through its queue. The center and its tokens share the entry list, the center owning
 * it and the tokens holding it weakly. Removal works in two steps: a flag stops calls not yet
 * begun, then the entry leaves the list.
 */
#include "platform/foundation/NotificationCenter.h"

#include "platform/foundation/DispatchQueue.h"

#include <algorithm>
#include <atomic>

namespace platform::foundation {

struct NotificationCenter::Entry {
  QString name;
  const void* sender;
  // Not owned: the queue must outlive the entry and any post that has already picked it up.
  DispatchQueue* queue;
  NotificationCenter::Handler handler;
  // Atomic because a token may be destroyed on one thread while another is delivering.
  std::atomic<bool> active{true};
};

struct NotificationCenter::Observers {
  std::mutex mutex;
  std::vector<std::shared_ptr<Entry>> entries;
};

class NotificationCenter::Token : public ObserverToken {
 public:
  Token(std::weak_ptr<Observers> observers, std::shared_ptr<Entry> entry)
      : observers_(std::move(observers)), entry_(std::move(entry)) {}
  ~Token() override {
    // Cleared before taking the lock, so a post that has already collected this entry skips it. A
    // handler already running is not waited for.
    entry_->active = false;
    const auto observers = observers_.lock();
    if (!observers) return;
    std::lock_guard lock(observers->mutex);
    auto& entries = observers->entries;
    entries.erase(std::remove(entries.begin(), entries.end(), entry_), entries.end());
  }

 private:
  std::weak_ptr<Observers> observers_;
  std::shared_ptr<Entry> entry_;
};

NotificationCenter::NotificationCenter() : observers_(std::make_shared<Observers>()) {}
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter center;
  return center;
}

Observation NotificationCenter::addObserver(const QString& name, const void* sender, DispatchQueue* queue,
                                            Handler handler) {
  auto entry = std::make_shared<Entry>();
  entry->name = name;
  entry->sender = sender;
  entry->queue = queue;
  entry->handler = std::move(handler);
  {
    std::lock_guard lock(observers_->mutex);
    observers_->entries.push_back(entry);
  }
  return std::make_unique<Token>(observers_, entry);
}

void NotificationCenter::post(const Notification& notification) {
  // Handlers run from this copy with the mutex released, so they can post, add observers or
  // destroy tokens without deadlock. An observer added meanwhile misses this notification.
  std::vector<std::shared_ptr<Entry>> matching;
  {
    std::lock_guard lock(observers_->mutex);
    for (const auto& entry : observers_->entries) {
      if (entry->name == notification.name && (!entry->sender || entry->sender == notification.sender)) {
        matching.push_back(entry);
      }
    }
  }
  for (const auto& entry : matching) {
    if (!entry->queue) {
      if (entry->active) entry->handler(notification);
      continue;
    }
    // An observer removed before its queue gets to the notification is not called.
    entry->queue->async([entry, notification] {
      if (entry->active) entry->handler(notification);
    });
  }
}

void NotificationCenter::post(const QString& name, const void* sender, const QVariantMap& userInfo) {
  post(Notification{name, sender, {}, userInfo});
}

}  // namespace platform::foundation
