/*
 * Implements making and subscribing to signals, on which the operators are built. A signal holds
 * only a shared, constant work function; a null one stands for immediate completion. Subscribing
 * with an observer wraps it in a subscriber, runs the work on it and answers its disposable, so a
 * synchronous source has sent its events before the caller gets that disposable.
 */
#include "platform/reactive/Signal.h"

#include "platform/reactive/Forwarding.h"

namespace platform::reactive {

Signal::Signal() = default;

Signal::Signal(std::shared_ptr<const Work> work) : work_(std::move(work)) {}

Signal Signal::create(Work work) { return Signal(std::make_shared<const Work>(std::move(work))); }

Signal Signal::value(const QVariant& value) {
  return create([value](const Subscriber& subscriber) {
    subscriber.sendNext(value);
    subscriber.sendCompleted();
    return Disposable();
  });
}

Signal Signal::empty() { return Signal(); }

Signal Signal::error(const foundation::Error& error) {
  return create([error](const Subscriber& subscriber) {
    subscriber.sendError(error);
    return Disposable();
  });
}

Signal Signal::never() {
  return create([](const Subscriber&) { return Disposable(); });
}

Signal Signal::defer(Factory factory) {
  return create([factory = std::move(factory)](const Subscriber& subscriber) {
    factory().subscribe(subscriber);
    return Disposable();
  });
}

Disposable Signal::subscribe(Observer observer) const {
  Subscriber subscriber = Subscriber::make(std::move(observer));
  subscribe(subscriber);
  return subscriber.disposable();
}

Disposable Signal::subscribeNext(std::function<void(const QVariant& value)> next) const {
  return subscribe({std::move(next), {}, {}});
}

void Signal::subscribe(const Subscriber& subscriber) const {
  if (subscriber.isDisposed()) return;
  if (!work_) {
    subscriber.sendCompleted();
    return;
  }
  // The work runs first and its answer is added afterwards, so disposing the subscriber also
  // cancels what the work started.
  subscriber.disposable().add((*work_)(subscriber));
}

// The lift runs inside the work, so state it creates belongs to one subscription.
Signal Signal::operate(std::function<Observer(const Subscriber& downstream)> lift) const {
  return create([source = *this, lift = std::move(lift)](const Subscriber& downstream) {
    source.subscribe(detail::attach(downstream, lift(downstream)));
    return Disposable();
  });
}

}  // namespace platform::reactive
