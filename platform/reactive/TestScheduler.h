#pragma once

#include "platform/reactive/Scheduler.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

namespace platform::reactive {

// A scheduler on a virtual clock that stands still until the test moves it. Work
// runs on the thread that advances the clock, in the order it became due (work of
// one instant in the order it was scheduled). The clock starts at 0 seconds.
class TestScheduler final : public Scheduler {
 public:
  Disposable schedule(Work work) override;
  Disposable after(double seconds, Work work) override;
  bool isCurrent() const override;

  double now() const;
  // Moves the clock forward, running every item that falls due on the way, also
  // items that work scheduled meanwhile.
  void advanceBy(double seconds);
  // Runs everything scheduled until nothing is left, moving the clock to each item.
  void runAll();
  int pendingCount() const;

 private:
  struct Item;
  using Key = std::pair<double, std::uint64_t>;

  bool runNextDueBy(double limit);

  mutable std::mutex mutex_;
  double now_ = 0;
  std::uint64_t nextSequence_ = 0;
  std::map<Key, std::shared_ptr<Item>> items_;
};

}  // namespace platform::reactive
