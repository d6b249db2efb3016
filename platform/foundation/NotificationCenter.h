#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::foundation {

class DispatchQueue;

struct Notification {
  QString name;
  const void* sender = nullptr;  // identity of the poster, for observers that filter by it
  QVariant object;               // a value carried by the notification, when it has one
  QVariantMap userInfo;
};

// Keeps an observation alive; destroying it removes the observer, so an owner
// that holds its tokens stops observing when it goes away.
class ObserverToken {
 public:
  virtual ~ObserverToken() = default;
};
using Observation = std::unique_ptr<ObserverToken>;

// Delivers named notifications to observers. Without a queue an observer runs on
// the posting thread before `post` returns; with one it runs later on that queue.
class NotificationCenter {
 public:
  using Handler = std::function<void(const Notification&)>;

  static NotificationCenter& defaultCenter();

  NotificationCenter();
  ~NotificationCenter();

  // `sender` null observes every poster of `name`.
  [[nodiscard]] Observation addObserver(const QString& name, const void* sender, DispatchQueue* queue, Handler handler);
  void post(const Notification& notification);
  void post(const QString& name, const void* sender = nullptr, const QVariantMap& userInfo = {});

 private:
  struct Entry;
  struct Observers;
  class Token;

  // Shared with the tokens, so a token that outlives its center (the default
  // center and a process-wide owner of an observation, destroyed at exit in either
  // order) finds nothing to remove instead of freed memory.
  std::shared_ptr<Observers> observers_;
};

}  // namespace platform::foundation