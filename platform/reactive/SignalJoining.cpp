/*
 * Subscribes to the sources in list order and gathers their values in state shared by that
 * subscription's observers. combineLatest keeps one slot per source and overwrites it, while zip
 * keeps a queue per source and uses up one value from each for a row. The mutexes are recursive
 * because sending a list can make a source send again on the same thread, which re-enters these
 * handlers.
 */
#include "platform/reactive/Signal.h"

#include "platform/reactive/Forwarding.h"

#include <QVariantList>

#include <deque>
#include <mutex>
#include <optional>
#include <vector>

// Operators that join the values of several sources into lists. Results are sent
// while the join's lock is held, so lists leave in the order they were formed.

namespace platform::reactive {

using detail::attach;
using detail::forwardTo;

Signal Signal::combineLatest(const QList<Signal>& sources) {
  if (sources.isEmpty()) return empty();
  struct State {
    std::recursive_mutex mutex;
    std::vector<std::optional<QVariant>> latest;
    int completed = 0;
  };
  return create([sources](const Subscriber& downstream) {
    auto state = std::make_shared<State>();
    // Sized for all sources before the first subscribe, as a source may send during that call.
    state->latest.resize(sources.size());
    for (qsizetype index = 0; index < sources.size(); ++index) {
      Observer observer = forwardTo(downstream);
      observer.next = [downstream, state, index](const QVariant& value) {
        std::lock_guard lock(state->mutex);
        state->latest[index] = value;
        QVariantList combined;
        for (const auto& latest : state->latest) {
          // An empty slot means a source has not sent yet. If A sends 1 and 2 before B sends 3,
          // the only list is [2, 3]; a later 4 from A gives [4, 3]. An invalid QVariant still
          // fills its slot.
          if (!latest) return;
          combined.append(*latest);
        }
        downstream.sendNext(combined);
      };
      observer.completed = [downstream, state, count = sources.size()] {
        std::lock_guard lock(state->mutex);
        if (++state->completed == count) downstream.sendCompleted();
      };
      sources[index].subscribe(attach(downstream, std::move(observer)));
    }
    return Disposable();
  });
}

Signal Signal::zip(const QList<Signal>& sources) {
  if (sources.isEmpty()) return empty();
  struct State {
    std::recursive_mutex mutex;
    std::vector<std::deque<QVariant>> queued;
    std::vector<bool> completed;

    // Sends every full row; completes once a finished signal has nothing queued.
    void drain(const Subscriber& downstream) {
      for (;;) {
        for (std::size_t index = 0; index < queued.size(); ++index) {
          if (queued[index].empty()) {
            if (completed[index]) downstream.sendCompleted();
            return;
          }
        }
        // Reached only when no queue is empty, so each front() exists. The row is removed before
        // it is sent, so a re-entrant call cannot send it twice. If A has sent 1 and 2, a 3 from B
        // gives [1, 3] and leaves 2 queued.
        QVariantList row;
        for (auto& queue : queued) {
          row.append(queue.front());
          queue.pop_front();
        }
        downstream.sendNext(row);
      }
    }
  };
  return create([sources](const Subscriber& downstream) {
    auto state = std::make_shared<State>();
    state->queued.resize(sources.size());
    state->completed.resize(sources.size());
    for (qsizetype index = 0; index < sources.size(); ++index) {
      Observer observer = forwardTo(downstream);
      observer.next = [downstream, state, index](const QVariant& value) {
        std::lock_guard lock(state->mutex);
        state->queued[index].push_back(value);
        state->drain(downstream);
      };
      observer.completed = [downstream, state, index] {
        std::lock_guard lock(state->mutex);
        state->completed[index] = true;
        state->drain(downstream);
      };
      sources[index].subscribe(attach(downstream, std::move(observer)));
    }
    return Disposable();
  });
}

}  // namespace platform::reactive
