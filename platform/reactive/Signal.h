#pragma once

#include "platform/foundation/Error.h"
#include "platform/reactive/Disposable.h"
#include "platform/reactive/Observer.h"
#include "platform/reactive/Scheduler.h"
#include "platform/reactive/Subscriber.h"

#include <QList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace platform::reactive {

// A cold stream of values: nothing runs until it is subscribed, and each
// subscription runs its work again. Values travel as QVariant (records as
// std::shared_ptr of the record, lists as QVariantList or QList, signals as Signal);
// failures as the tree's error record. A signal is a small value: copies share
// the work. A default-made signal completes at once, like `empty()`.
//
// Unless an operator names a scheduler, events arrive on the thread that sends
// them, and the work starts on the thread that subscribes.
class Signal {
 public:
  using Work = std::function<Disposable(const Subscriber& subscriber)>;
  using Transform = std::function<QVariant(const QVariant& value)>;
  using Predicate = std::function<bool(const QVariant& value)>;
  using Continuation = std::function<Signal(const QVariant& value)>;
  using Recovery = std::function<Signal(const foundation::Error& error)>;
  using Factory = std::function<Signal()>;
  // Seconds to wait before retrying after the given failure of the given attempt
  // (1 for the first retry), or nothing to deliver the failure instead.
  using RetryDelay = std::function<std::optional<double>(const foundation::Error& error, int attempt)>;

  Signal();

  // `work` runs on each subscription; it sends events to the subscriber and answers
  // what cancels it (a default Disposable when there is nothing to cancel).
  static Signal create(Work work);
  static Signal value(const QVariant& value);
  static Signal empty();
  static Signal error(const foundation::Error& error);
  static Signal never();
  // `factory` builds the signal anew on each subscription.
  static Signal defer(Factory factory);

  static Signal merge(const QList<Signal>& sources);
  static Signal concat(const QList<Signal>& sources);
  // Sends a QVariantList of the latest value of each signal, once each has sent one,
  // and again on every later value; completes when all have completed.
  static Signal combineLatest(const QList<Signal>& sources);
  // Sends a QVariantList of the n-th values of all signals; completes when one of
  // them has completed and its values are used up.
  static Signal zip(const QList<Signal>& sources);

  Disposable subscribe(Observer observer) const;
  Disposable subscribeNext(std::function<void(const QVariant& value)> next) const;
  // Forwards every event to `subscriber`; disposing it disposes this subscription.
  void subscribe(const Subscriber& subscriber) const;

  // Values
  Signal map(Transform transform) const;
  Signal filter(Predicate predicate) const;
  // Drops the values that are not valid (none).
  Signal ignoreNone() const;
  Signal ignoreValues() const;
  Signal take(int count) const;
  Signal skip(int count) const;
  // Drops a value equal (same type and value) to the one before it.
  Signal distinctUntilChanged() const;
  Signal startWith(const QVariant& value) const;
  // One QVariantList of every value, sent when this completes.
  Signal collect() const;

  // Side effects, run before the event is passed on.
  Signal doNext(std::function<void(const QVariant& value)> action) const;
  Signal doError(std::function<void(const foundation::Error& error)> action) const;
  Signal doCompleted(std::function<void()> action) const;
  // Runs `action` once after an error or completion has been passed on.
  Signal finally(std::function<void()> action) const;

  // Combining
  // Each value becomes a signal whose values are all sent; completes when this and
  // every inner signal have completed. A failure of any of them fails the result.
  Signal flattenMap(Continuation continuation) const;
  Signal concat(const Signal& next) const;
  Signal merge(const Signal& other) const;
  // Ignores this signal's values; when it completes, continues with `next`.
  Signal then(Factory next) const;
  // This signal's values are signals: only the latest one is followed.
  Signal switchToLatest() const;
  // Completes when `trigger` sends a value or completes.
  Signal takeUntil(const Signal& trigger) const;

  // Failures
  Signal catchError(Recovery recovery) const;
  Signal catchTo(const Signal& replacement) const;
  // Subscribes again after a failure, at most `count` times.
  Signal retry(int count) const;
  // Subscribes again after a failure, at most `count` times, waiting on `scheduler`
  // as long as `delay` says (at once without a scheduler); a failure `delay`
  // declines is delivered at once. The attempts are counted per subscription; a
  // count shared by all subscriptions lives in `delay`.
  Signal retry(int count, std::shared_ptr<Scheduler> scheduler, RetryDelay delay) const;

  // Threads and time
  Signal deliverOn(std::shared_ptr<Scheduler> scheduler) const;
  Signal subscribeOn(std::shared_ptr<Scheduler> scheduler) const;
  // Sends a value only once `seconds` pass without a newer one; the last pending
  // value is sent at completion.
  Signal throttle(double seconds, std::shared_ptr<Scheduler> scheduler) const;
  // Delays values and completion by `seconds`; failures pass at once.
  Signal delay(double seconds, std::shared_ptr<Scheduler> scheduler) const;
  // Fails with the reactive domain's time-out error unless this finishes in time.
  Signal timeout(double seconds, std::shared_ptr<Scheduler> scheduler) const;

  // Sharing
  // One subscription to this signal, made by the first subscriber, shared by all:
  // each later subscriber first receives every event so far.
  Signal replayLazily() const;
  // Subscribes at once; subscribers receive the latest value and what follows.
  Signal replayLast() const;

 private:
  explicit Signal(std::shared_ptr<const Work> work);
  // A signal whose work lifts each subscriber through `lift` onto this one.
  Signal operate(std::function<Observer(const Subscriber& downstream)> lift) const;

  std::shared_ptr<const Work> work_;
};

}  // namespace platform::reactive
