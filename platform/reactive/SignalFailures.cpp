/*
 * Turns a failure into a new subscription instead of passing it on. catchError hands downstream
 * over to the recovery signal, while retry keeps an Attempts object that subscribes to the same
 * source again. That object is kept alive by the running attempt's error handler or the waiting
 * timer. Its serial disposable holds whichever of the two is current, so disposing downstream
 * stops either.
 */
#include "platform/reactive/Signal.h"

#include "platform/reactive/Forwarding.h"
#include "platform/reactive/SerialDisposable.h"

// Operators that recover from failures: replacing the signal, or subscribing again.

namespace platform::reactive {

using detail::attach;
using detail::forwardTo;

Signal Signal::catchError(Recovery recovery) const {
  return operate([recovery](const Subscriber& downstream) {
    Observer observer = forwardTo(downstream);
    // The recovery signal is subscribed straight to downstream, so its own failure is not caught
    // here again.
    observer.error = [downstream, recovery](const foundation::Error& error) { recovery(error).subscribe(downstream); };
    return observer;
  });
}

Signal Signal::catchTo(const Signal& replacement) const {
  return catchError([replacement](const foundation::Error&) { return replacement; });
}

Signal Signal::retry(int count) const {
  return retry(count, nullptr, [](const foundation::Error&, int) { return std::optional<double>(0); });
}

Signal Signal::retry(int count, std::shared_ptr<Scheduler> scheduler, RetryDelay delay) const {
  // One attempt of this subscription; each failure that may be retried starts the
  // next attempt, right away or through the scheduler.
  struct Attempts : std::enable_shared_from_this<Attempts> {
    Attempts(Signal source, int count, std::shared_ptr<Scheduler> scheduler, RetryDelay delay, Subscriber downstream)
        : source(std::move(source)),
          count(count),
          scheduler(std::move(scheduler)),
          delay(std::move(delay)),
          downstream(std::move(downstream)) {}

    Signal source;
    int count;
    std::shared_ptr<Scheduler> scheduler;
    RetryDelay delay;
    Subscriber downstream;
    SerialDisposable current;
    int failures = 0;

    void start() {
      Observer observer = forwardTo(downstream);
      observer.error = [self = shared_from_this()](const foundation::Error& error) { self->failed(error); };
      Subscriber attempt = Subscriber::make(std::move(observer));
      // Set before subscribing: a source that fails at once may start the next attempt inside the
      // call below, and setting afterwards would dispose that newer attempt.
      current.set(attempt.disposable());
      source.subscribe(attempt);
    }

    void failed(const foundation::Error& error) {
      const int attempt = ++failures;
      // With a count of 2, failures 1 and 2 ask for a delay and failure 3 is delivered without
      // asking, so the source is subscribed at most three times. A wait of 0 still retries; only
      // an empty answer gives up.
      const std::optional<double> wait = attempt <= count ? delay(error, attempt) : std::nullopt;
      if (!wait) {
        downstream.sendError(error);
      } else if (scheduler) {
        current.set(scheduler->after(*wait, [self = shared_from_this()] { self->start(); }));
      } else {
        start();
      }
    }
  };
  return create([source = *this, count, scheduler, delay](const Subscriber& downstream) {
    auto attempts = std::make_shared<Attempts>(source, count, scheduler, delay, downstream);
    downstream.disposable().add(attempts->current);
    attempts->start();
    return Disposable();
  });
}

}  // namespace platform::reactive
