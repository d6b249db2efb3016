/*
 * Places a replay subject between the source and its subscribers. replayLazily connects on the
 * first subscription, replayLast during the call itself.
 */
#include "platform/reactive/Signal.h"

#include "platform/reactive/ReplaySubject.h"

#include <atomic>

// Operators that share one subscription to the source among many subscribers.

namespace platform::reactive {

Signal Signal::replayLazily() const {
  struct Connection {
    ReplaySubject subject;
    std::atomic<bool> connected{false};
  };
  auto connection = std::make_shared<Connection>();
  return create([source = *this, connection](const Subscriber& downstream) {
    connection->subject.signal().subscribe(downstream);
    // The atomic exchange lets just one subscriber connect the source. The flag is not reset, so
    // later subscribers get the replay instead of new work.
    if (!connection->connected.exchange(true)) source.subscribe(connection->subject.observer());
    return Disposable();
  });
}

Signal Signal::replayLast() const {
  ReplaySubject subject(1);
  subscribe(subject.observer());
  return subject.signal();
}

}  // namespace platform::reactive
