#pragma once

#include "platform/reactive/Disposable.h"

namespace platform::reactive {

// Holds one disposable at a time: setting a new one disposes the one it replaces,
// and one set after this is disposed is disposed at once. Copies share one state;
// safe from any thread.
class SerialDisposable : public Disposable {
 public:
  SerialDisposable();

  void set(const Disposable& disposable) const;

 private:
  class Slot;
  explicit SerialDisposable(std::shared_ptr<Slot> slot);
  std::shared_ptr<Slot> slot_;
};

}  // namespace platform::reactive
