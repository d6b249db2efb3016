#pragma once

#include <mutex>

// One function the application installs at start and the feed's view models read
// later: the seam through which they reach folders built above them. Installing and
// reading are locked, so either may happen on any thread.
template <typename Hook>
class SBHookSlot {
 public:
  void install(Hook hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
  }
  Hook get() const {
    std::lock_guard lock(mutex_);
    return hook_;
  }

 private:
  mutable std::mutex mutex_;
  Hook hook_;
};
