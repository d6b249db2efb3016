/*
 * Builds signals that subscribe to further signals while they run. Lists are merged by sending the
 * sources as values through flattenMap, and concatenated by nesting pairs. Each subscription
 * creates its own shared state, and completion is decided under a lock because the sources may
 * finish on different threads. The order of bookkeeping and subscribing matters throughout, since
 * a source may send and complete before its subscribe call returns.
 */
#include "platform/reactive/Signal.h"

#include "platform/reactive/Forwarding.h"
#include "platform/reactive/SerialDisposable.h"

#include <mutex>

// Operators that follow more than one signal at a time: flattening, merging,
// concatenating, switching and stopping on a trigger.

namespace platform::reactive {

using detail::attach;
using detail::forwardTo;

namespace {

// The sources of `sources`, sent as values.
Signal signalsAsValues(const QList<Signal>& sources) {
  return Signal::create([sources](const Subscriber& subscriber) {
    for (const Signal& signal : sources) subscriber.sendNext(QVariant::fromValue(signal));
    subscriber.sendCompleted();
    return Disposable();
  });
}

// Counts the sources still running (the outer one included); the last to complete
// completes the whole.
struct RunningCount {
  std::mutex mutex;
  // Starts at 1 for the outer signal. With two inner signals it rises to 3, and only the third
  // completion, whichever source it comes from, brings it to 0.
  int running = 1;

  void start() {
    std::lock_guard lock(mutex);
    ++running;
  }
  bool finishOne() {
    std::lock_guard lock(mutex);
    return --running == 0;
  }
};

}  // namespace

Signal Signal::flattenMap(Continuation continuation) const {
  return create([source = *this, continuation](const Subscriber& downstream) {
    auto count = std::make_shared<RunningCount>();
    auto finishOne = [downstream, count] {
      if (count->finishOne()) downstream.sendCompleted();
    };
    Observer outer = forwardTo(downstream);
    outer.next = [downstream, continuation, count, finishOne](const QVariant& value) {
      const Signal inner = continuation(value);
      // Counted before subscribing: an inner signal that completes at once would otherwise take
      // the outer's count from 1 to 0 and complete the result too early.
      count->start();
      Observer innerObserver = forwardTo(downstream);
      innerObserver.completed = finishOne;
      inner.subscribe(attach(downstream, std::move(innerObserver)));
    };
    outer.completed = finishOne;
    source.subscribe(attach(downstream, std::move(outer)));
    return Disposable();
  });
}

Signal Signal::merge(const QList<Signal>& sources) {
  // A value that holds no Signal converts to a default one, which completes at once and adds
  // nothing.
  return signalsAsValues(sources).flattenMap([](const QVariant& value) { return value.value<Signal>(); });
}

Signal Signal::merge(const Signal& other) const { return merge({*this, other}); }

Signal Signal::concat(const Signal& next) const {
  return create([first = *this, next](const Subscriber& downstream) {
    Observer observer = forwardTo(downstream);
    observer.completed = [downstream, next] { next.subscribe(downstream); };
    first.subscribe(attach(downstream, std::move(observer)));
    return Disposable();
  });
}

Signal Signal::concat(const QList<Signal>& sources) {
  Signal result;
  // Folds from the back: for A, B, C it builds C then empty, B then that, and A in front. An empty
  // list leaves the default signal, which just completes.
  for (auto signal = sources.crbegin(); signal != sources.crend(); ++signal) result = signal->concat(result);
  return result;
}

Signal Signal::then(Factory next) const { return ignoreValues().concat(defer(std::move(next))); }

Signal Signal::switchToLatest() const {
  struct State {
    std::mutex mutex;
    std::uint64_t latest = 0;
    bool innerRunning = false;
    bool outerDone = false;
  };
  return create([source = *this](const Subscriber& downstream) {
    auto state = std::make_shared<State>();
    SerialDisposable current;
    // Tied to downstream before anything runs, so disposing the result also ends the inner signal
    // being followed.
    downstream.disposable().add(current);
    Observer outer = forwardTo(downstream);
    outer.next = [downstream, state, current](const QVariant& value) {
      std::uint64_t generation;
      {
        std::lock_guard lock(state->mutex);
        generation = ++state->latest;
        state->innerRunning = true;
      }
      Observer inner = forwardTo(downstream);
      inner.completed = [downstream, state, generation] {
        std::unique_lock lock(state->mutex);
        // A completion from a replaced inner signal is ignored. If generation 1 completes once
        // latest is 2, clearing innerRunning would let the result finish while the second is still
        // running.
        if (generation != state->latest) return;
        state->innerRunning = false;
        const bool done = state->outerDone;
        // Released before sending, as downstream code may lead back here and the mutex is not
        // recursive.
        lock.unlock();
        if (done) downstream.sendCompleted();
      };
      Subscriber innerSubscriber = Subscriber::make(std::move(inner));
      // Disposes the previous inner subscription. It is set before subscribing so that a newer
      // inner signal arriving during the call below is not replaced by this older one.
      current.set(innerSubscriber.disposable());
      value.value<Signal>().subscribe(innerSubscriber);
    };
    outer.completed = [downstream, state] {
      std::unique_lock lock(state->mutex);
      state->outerDone = true;
      const bool done = !state->innerRunning;
      lock.unlock();
      if (done) downstream.sendCompleted();
    };
    source.subscribe(attach(downstream, std::move(outer)));
    return Disposable();
  });
}

Signal Signal::takeUntil(const Signal& trigger) const {
  return create([source = *this, trigger](const Subscriber& downstream) {
    auto stop = [downstream] { downstream.sendCompleted(); };
    // The trigger is subscribed first, so one that fires at once completes downstream before the
    // source's work starts.
    trigger.subscribe(attach(downstream, {[stop](const QVariant&) { stop(); }, {}, stop}));
    source.subscribe(attach(downstream, forwardTo(downstream)));
    return Disposable();
  });
}

}  // namespace platform::reactive
