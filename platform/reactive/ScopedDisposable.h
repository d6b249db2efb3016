#pragma once

#include "platform/reactive/Disposable.h"

#include <utility>

namespace platform::reactive {

// Disposes what it holds when it goes, so a subscription lives exactly as long as
// the object that keeps it (a screen's bindings, a model's observations). Moving
// hands the subscription over; assigning disposes the one held before.
class ScopedDisposable {
 public:
  ScopedDisposable() = default;
  ScopedDisposable(Disposable disposable) : disposable_(std::move(disposable)) {}  // NOLINT: implicit by intent
  ~ScopedDisposable() { disposable_.dispose(); }

  ScopedDisposable(ScopedDisposable&& other) noexcept : disposable_(std::exchange(other.disposable_, {})) {}
  ScopedDisposable& operator=(ScopedDisposable&& other) noexcept {
    if (this != &other) {
      disposable_.dispose();
      disposable_ = std::exchange(other.disposable_, {});
    }
    return *this;
  }
  ScopedDisposable(const ScopedDisposable&) = delete;
  ScopedDisposable& operator=(const ScopedDisposable&) = delete;

  const Disposable& get() const { return disposable_; }

 private:
  Disposable disposable_;
};

}  // namespace platform::reactive
