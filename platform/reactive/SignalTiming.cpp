/*
 * Reschedules events or guards them with timers from the given scheduler. Timers are tied to
 * downstream's disposable, so disposing the subscription cancels those still waiting. throttle
 * keeps one replaceable timer, delay starts one per event, and timeout starts a single one for the
 * whole subscription.
 */
#include "platform/reactive/Signal.h"

#include "platform/reactive/Forwarding.h"
#include "platform/reactive/ReactiveError.h"
#include "platform/reactive/SerialDisposable.h"

#include <mutex>
#include <optional>
#include <utility>

// Operators that move events to a scheduler or in time.

namespace platform::reactive {

using detail::attach;
using detail::forwardTo;

Signal Signal::deliverOn(std::shared_ptr<Scheduler> scheduler) const {
  return operate([scheduler](const Subscriber& downstream) -> Observer {
    return {[downstream, scheduler](const QVariant& value) {
              // Completion and failure are scheduled as values are, so on a scheduler that keeps
              // order they cannot overtake values sent earlier.
              scheduler->schedule([downstream, value] { downstream.sendNext(value); });
            },
            [downstream, scheduler](const foundation::Error& error) {
              scheduler->schedule([downstream, error] { downstream.sendError(error); });
            },
            [downstream, scheduler] { scheduler->schedule([downstream] { downstream.sendCompleted(); }); }};
  });
}

Signal Signal::subscribeOn(std::shared_ptr<Scheduler> scheduler) const {
  return create([source = *this, scheduler](const Subscriber& downstream) {
    // The scheduled item is the answer of the work, so disposing before it starts means the source
    // is never subscribed.
    return scheduler->schedule([source, downstream] { source.subscribe(downstream); });
  });
}

Signal Signal::throttle(double seconds, std::shared_ptr<Scheduler> scheduler) const {
  struct Pending {
    std::mutex mutex;
    std::optional<QVariant> value;

    std::optional<QVariant> take() {
      std::lock_guard lock(mutex);
      // Taking empties the slot, so the timer and the completion handler cannot both send the same
      // value.
      return std::exchange(value, std::nullopt);
    }
  };
  return operate([seconds, scheduler](const Subscriber& downstream) {
    auto pending = std::make_shared<Pending>();
    SerialDisposable timer;
    downstream.disposable().add(timer);
    auto sendPending = [downstream, pending] {
      if (auto value = pending->take()) downstream.sendNext(*value);
    };
    Observer observer = forwardTo(downstream);
    observer.next = [pending, timer, scheduler, seconds, sendPending](const QVariant& value) {
      {
        std::lock_guard lock(pending->mutex);
        pending->value = value;
      }
      // Replaces and so cancels the earlier timer. With 0.3 seconds and values at 0, 0.1 and 0.2,
      // only the last is sent, at about 0.5. The value is stored first so that the timer finds it.
      timer.set(scheduler->after(seconds, sendPending));
    };
    observer.completed = [downstream, timer, sendPending] {
      // Cancels the timer, then flushes what is pending, so the last value goes out ahead of
      // completion without waiting.
      timer.set({});
      sendPending();
      downstream.sendCompleted();
    };
    return observer;
  });
}

Signal Signal::delay(double seconds, std::shared_ptr<Scheduler> scheduler) const {
  return operate([seconds, scheduler](const Subscriber& downstream) {
    Observer observer = forwardTo(downstream);
    observer.next = [downstream, seconds, scheduler](const QVariant& value) {
      // With a delay of 2, values at 0 and 1 leave at about 2 and 3. Completion waits equally long
      // and stays behind them, but a failure overtakes waiting values.
      downstream.disposable().add(scheduler->after(seconds, [downstream, value] { downstream.sendNext(value); }));
    };
    observer.completed = [downstream, seconds, scheduler] {
      downstream.disposable().add(scheduler->after(seconds, [downstream] { downstream.sendCompleted(); }));
    };
    return observer;
  });
}

Signal Signal::timeout(double seconds, std::shared_ptr<Scheduler> scheduler) const {
  return create([source = *this, seconds, scheduler](const Subscriber& downstream) {
    // Started before the source is subscribed, so time spent in the subscribe call counts too.
    // Values do not restart it: a source that keeps sending still fails unless it finishes.
    downstream.disposable().add(scheduler->after(seconds, [downstream, seconds] {
      downstream.sendError(
          reactiveError(ReactiveErrorCode::TimedOut, QStringLiteral("No answer within %1 seconds").arg(seconds)));
    }));
    source.subscribe(attach(downstream, forwardTo(downstream)));
    return Disposable();
  });
}

}  // namespace platform::reactive
