#pragma once

#include "platform/reactive/Observer.h"
#include "platform/reactive/Signal.h"

#include <memory>

namespace platform::reactive {

// A hot signal fed by hand: each event sent reaches every subscriber present at
// that moment. After an error or completion it sends nothing more, and a later
// subscriber receives that final event at once. Copies share one subject; events
// may be sent from any thread.
class Subject {
 public:
  Subject();

  void sendNext(const QVariant& value) const;
  void sendError(const foundation::Error& error) const;
  void sendCompleted() const;

  Signal signal() const;
  // Feeds this subject from another signal: `source.subscribe(subject.observer())`.
  Observer observer() const;

 protected:
  // Keeps the last `capacity` values (all when negative) for later subscribers.
  explicit Subject(int capacity);

 private:
  class Core;
  std::shared_ptr<Core> core_;
};

}  // namespace platform::reactive
