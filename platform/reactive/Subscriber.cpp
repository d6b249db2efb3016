#include "platform/reactive/Subscriber.h"

#include <atomic>
#include <mutex>

namespace platform::reactive {

// Events are delivered under a recursive lock, so a handler may send to its own
// subscription. Disposing never waits for that lock: it sets the stop flag, which
// every delivery checks first, and the observer is released by whoever finds the
// lock free once no handler of it is running.
class Subscriber::Core {
 public:
  explicit Core(Observer observer) : observer_(std::move(observer)) {}

  template <typename Call>
  void deliver(bool terminal, const Call& call) {
    if (stopped_) return;
    std::lock_guard lock(delivery_);
    if (stopped_) return;
    if (terminal) stopped_ = true;
    ++depth_;
    call(observer_);
    --depth_;
    releaseWhenStopped();
  }

  void stop() {
    stopped_ = true;
    std::unique_lock lock(delivery_, std::try_to_lock);
    if (lock.owns_lock()) releaseWhenStopped();
  }

  bool isStopped() const { return stopped_; }
  CompoundDisposable disposable;

 private:
  void releaseWhenStopped() {
    if (stopped_ && depth_ == 0) observer_ = {};
  }

  std::recursive_mutex delivery_;
  std::atomic<bool> stopped_{false};
  int depth_ = 0;
  Observer observer_;
};

Subscriber::Subscriber(std::shared_ptr<Core> core) : core_(std::move(core)) {}

Subscriber Subscriber::make(Observer observer) {
  auto core = std::make_shared<Core>(std::move(observer));
  core->disposable.add(Disposable::action([weak = std::weak_ptr<Core>(core)] {
    if (auto strong = weak.lock()) strong->stop();
  }));
  return Subscriber(core);
}

void Subscriber::sendNext(const QVariant& value) const {
  core_->deliver(false, [&](const Observer& observer) {
    if (observer.next) observer.next(value);
  });
}

void Subscriber::sendError(const foundation::Error& error) const {
  core_->deliver(true, [&](const Observer& observer) {
    if (observer.error) observer.error(error);
  });
  core_->disposable.dispose();
}

void Subscriber::sendCompleted() const {
  core_->deliver(true, [](const Observer& observer) {
    if (observer.completed) observer.completed();
  });
  core_->disposable.dispose();
}

bool Subscriber::isDisposed() const { return core_->isStopped(); }

const CompoundDisposable& Subscriber::disposable() const { return core_->disposable; }

}  // namespace platform::reactive
