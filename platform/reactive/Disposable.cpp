/*
 * Implements the shared handle: copies point at one core, whose atomic flag lets a single
 * `dispose` call run the cancel action.
 */
#include "platform/reactive/Disposable.h"

#include <atomic>
#include <mutex>

namespace platform::reactive {

class Disposable::ActionCore final : public Disposable::Core {
 public:
  explicit ActionCore(std::function<void()> cancel) : cancel_(std::move(cancel)) {}

  void dispose() override {
    if (disposed_.exchange(true)) return;
    std::function<void()> cancel;
    {
      std::lock_guard lock(mutex_);
      // Moved out so the action runs without the lock and what it captured is released afterwards.
      cancel = std::move(cancel_);
    }
    if (cancel) cancel();
  }
  bool isDisposed() const override { return disposed_; }

 private:
  std::atomic<bool> disposed_{false};
  std::mutex mutex_;
  std::function<void()> cancel_;
};

Disposable::Disposable() = default;

Disposable::Disposable(std::shared_ptr<Core> core) : core_(std::move(core)) {}

Disposable Disposable::action(std::function<void()> cancel) {
  return Disposable(std::make_shared<ActionCore>(std::move(cancel)));
}

void Disposable::dispose() const {
  if (core_) core_->dispose();
}

// A handle without a core never reads as disposed, even after `dispose`.
bool Disposable::isDisposed() const { return core_ && core_->isDisposed(); }

}  // namespace platform::reactive
