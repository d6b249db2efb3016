/*
 * Keeps the current disposable in a slot shared by all copies. The same slot serves as the base
 * Disposable's core, so disposing any copy closes it for later calls to set.
 */
#include "platform/reactive/SerialDisposable.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace platform::reactive {

class SerialDisposable::Slot final : public Disposable::Core {
 public:
  void set(const Disposable& disposable) {
    Disposable replaced;
    {
      std::lock_guard lock(mutex_);
      if (disposed_) {
        replaced = disposable;
      } else {
        replaced = std::exchange(current_, disposable);
      }
    }
    // Runs after the lock is released: disposing may run code that calls back into this slot, and
    // the mutex is not recursive.
    replaced.dispose();
  }

  void dispose() override {
    Disposable current;
    {
      std::lock_guard lock(mutex_);
      if (disposed_) return;
      disposed_ = true;
      current = std::exchange(current_, {});
    }
    current.dispose();
  }
  bool isDisposed() const override { return disposed_; }

 private:
  std::mutex mutex_;
  std::atomic<bool> disposed_{false};
  Disposable current_;
};

SerialDisposable::SerialDisposable() : SerialDisposable(std::make_shared<Slot>()) {}

SerialDisposable::SerialDisposable(std::shared_ptr<Slot> slot) : Disposable(slot), slot_(slot) {}

void SerialDisposable::set(const Disposable& disposable) const { slot_->set(disposable); }

}  // namespace platform::reactive
