#pragma once

#include "platform/reactive/CompoundDisposable.h"
#include "platform/reactive/Observer.h"

#include <memory>

namespace platform::reactive {

// The sending end of one subscription, handed to a signal's work. Events may be
// sent from any thread; they reach the observer one at a time, in order. After an
// error or completion, or once the subscription is disposed, nothing more is
// delivered (disposing from another thread lets a delivery already under way
// finish; none starts after). Error and completion dispose the subscription, so
// the work's cancel actions run then too. Copies share one subscription; the
// observer's handlers are released when the subscription ends.
class Subscriber {
 public:
  void sendNext(const QVariant& value) const;
  void sendError(const foundation::Error& error) const;
  void sendCompleted() const;

  bool isDisposed() const;
  // Disposed with the subscription: inner subscriptions and cancel actions of the
  // work are added here.
  const CompoundDisposable& disposable() const;

  // A fresh subscription that forwards to `observer`.
  static Subscriber make(Observer observer);

 private:
  class Core;
  explicit Subscriber(std::shared_ptr<Core> core);
  std::shared_ptr<Core> core_;
};

}  // namespace platform::reactive
