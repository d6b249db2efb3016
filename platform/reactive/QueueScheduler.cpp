/*
 * Runs scheduled work on a dispatch queue and makes each item cancellable. Both `schedule` and
 * `after` wrap the work in a flag check before queueing it and return a disposable that sets that
 * flag.
 */
#include "platform/reactive/QueueScheduler.h"

#include <atomic>

namespace platform::reactive {

namespace {
// Work that does not run once its disposable is disposed; the queue still holds the
// item until its turn, when it is dropped.
std::pair<Scheduler::Work, Disposable> cancellable(Scheduler::Work work) {
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  Scheduler::Work guarded = [cancelled, work = std::move(work)] {
    // Read when the item's turn comes, so disposing after the work has begun does not stop it.
    if (!*cancelled) work();
  };
  return {std::move(guarded), Disposable::action([cancelled] { *cancelled = true; })};
}
}  // namespace

// The queue is dereferenced here, so it must not be null; `owned_` then keeps it alive.
QueueScheduler::QueueScheduler(std::shared_ptr<foundation::DispatchQueue> queue) : QueueScheduler(*queue, queue) {}

QueueScheduler::QueueScheduler(foundation::DispatchQueue& queue, std::shared_ptr<foundation::DispatchQueue> owned)
    : queue_(queue), owned_(std::move(owned)) {}

std::shared_ptr<QueueScheduler> QueueScheduler::onMainQueue() {
  // The main queue is not owned, hence the null owner.
  return std::shared_ptr<QueueScheduler>(new QueueScheduler(foundation::DispatchQueue::main(), nullptr));
}

Disposable QueueScheduler::schedule(Work work) {
  auto [guarded, disposable] = cancellable(std::move(work));
  queue_.async(std::move(guarded));
  return disposable;
}

Disposable QueueScheduler::after(double seconds, Work work) {
  auto [guarded, disposable] = cancellable(std::move(work));
  queue_.asyncAfter(seconds, std::move(guarded));
  return disposable;
}

bool QueueScheduler::isCurrent() const { return queue_.isCurrent(); }

}  // namespace platform::reactive
