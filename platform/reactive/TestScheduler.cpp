/*
 * Runs scheduled work on a clock that moves only when asked. Scheduling files an item under its
 * due time and a sequence number; advanceBy and runAll both drain the map through runNextDueBy,
 * which takes the earliest item, moves the clock to it and runs it. The mutex guards clock and map
 * but is free while work runs, so work may schedule more.
 */
#include "platform/reactive/TestScheduler.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <utility>

namespace platform::reactive {

namespace {
thread_local const TestScheduler* runningScheduler = nullptr;
}  // namespace

struct TestScheduler::Item {
  Work work;
  std::atomic<bool> cancelled{false};
};

Disposable TestScheduler::schedule(Work work) { return after(0, std::move(work)); }

Disposable TestScheduler::after(double seconds, Work work) {
  auto item = std::make_shared<Item>();
  item->work = std::move(work);
  {
    std::lock_guard lock(mutex_);
    // At time 3, a delay of 2 files under 5; a negative delay counts as 0, so nothing is filed in
    // the past.
    items_.emplace(Key{now_ + std::max(seconds, 0.0), nextSequence_++}, item);
  }
  // Cancelling only marks the item. It stays in the map until its time comes and is then dropped
  // without running.
  return Disposable::action([item] { item->cancelled = true; });
}

bool TestScheduler::isCurrent() const { return runningScheduler == this; }

double TestScheduler::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

void TestScheduler::advanceBy(double seconds) {
  double target;
  {
    std::lock_guard lock(mutex_);
    target = now_ + seconds;
  }
  while (runNextDueBy(target)) {
  }
  std::lock_guard lock(mutex_);
  now_ = std::max(now_, target);
}

void TestScheduler::runAll() {
  while (runNextDueBy(std::numeric_limits<double>::infinity())) {
  }
}

int TestScheduler::pendingCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(
      std::count_if(items_.begin(), items_.end(), [](const auto& entry) { return !entry.second->cancelled; }));
}

bool TestScheduler::runNextDueBy(double limit) {
  std::shared_ptr<Item> item;
  {
    std::lock_guard lock(mutex_);
    if (items_.empty() || items_.begin()->first.first > limit) return false;
    now_ = std::max(now_, items_.begin()->first.first);
    item = std::move(items_.begin()->second);
    items_.erase(items_.begin());
  }
  if (!item->cancelled) {
    // Restoring the previous value keeps isCurrent right when work advances another scheduler.
    const TestScheduler* previous = std::exchange(runningScheduler, this);
    item->work();
    runningScheduler = previous;
  }
  return true;
}

}  // namespace platform::reactive
