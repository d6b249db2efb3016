#pragma once

#include <functional>
#include <memory>

namespace platform::reactive {

// The handle of a piece of work that can be stopped: disposing runs its cancel
// action once, on the calling thread; later calls do nothing. Copies share one
// state. Disposing from any thread is safe. A default-made disposable has nothing
// to cancel.
class Disposable {
 public:
  Disposable();
  static Disposable action(std::function<void()> cancel);

  void dispose() const;
  bool isDisposed() const;

 protected:
  class Core {
   public:
    virtual ~Core() = default;
    virtual void dispose() = 0;
    virtual bool isDisposed() const = 0;
  };
  explicit Disposable(std::shared_ptr<Core> core);

 private:
  class ActionCore;
  std::shared_ptr<Core> core_;
};

}  // namespace platform::reactive
