/*
 * Passes events on to the subscribers present when they are sent, and replays kept values and the
 * final event to those who come later. A Subject is a handle on a shared Core; the signals and
 * observers it gives out hold that Core too, so they go on working after the Subject itself is
 * gone. Sending walks a copy of the subscriber list. Where both locks are needed, the delivery
 * lock is taken before the list lock.
 */
#include "platform/reactive/Subject.h"

#include <deque>
#include <map>
#include <mutex>
#include <optional>

namespace platform::reactive {

// Events are sent while `delivery` is held, so a new subscriber's replay and the
// events that follow it arrive in order. The list of subscribers has a lock of its
// own, which disposing a subscription takes without waiting for a delivery.
class Subject::Core : public std::enable_shared_from_this<Subject::Core> {
 public:
  explicit Core(int capacity) : capacity_(capacity) {}

  void sendNext(const QVariant& value) {
    std::lock_guard lock(delivery_);
    if (finished_) return;
    if (capacity_ != 0) {
      // With capacity 2, sending 1, 2, 3 leaves 2 and 3. A negative capacity never trims.
      values_.push_back(value);
      if (capacity_ > 0 && values_.size() > static_cast<std::size_t>(capacity_)) values_.pop_front();
    }
    for (const Subscriber& subscriber : present()) subscriber.sendNext(value);
  }

  void finish(const std::optional<foundation::Error>& error) {
    std::lock_guard lock(delivery_);
    if (finished_) return;
    // Set before delivery, so an event that a handler sends back while it receives the final one
    // is dropped; the recursive lock lets that nested call in.
    finished_ = true;
    error_ = error;
    for (const Subscriber& subscriber : present()) sendFinal(subscriber);
  }

  Disposable add(const Subscriber& subscriber) {
    std::lock_guard lock(delivery_);
    // Kept values are replayed even after the subject has finished, ahead of the final event.
    for (const QVariant& value : values_) subscriber.sendNext(value);
    if (finished_) {
      sendFinal(subscriber);
      return Disposable();
    }
    std::lock_guard listLock(listMutex_);
    const std::uint64_t id = nextId_++;
    subscribers_.emplace(id, subscriber);
    // The weak pointer keeps an undisposed subscription from holding the core alive.
    return Disposable::action([weak = weak_from_this(), id] {
      if (auto core = weak.lock()) core->remove(id);
    });
  }

 private:
  std::vector<Subscriber> present() {
    // Copying lets handlers subscribe or dispose during a delivery without disturbing the loop.
    // Ids rise, so earlier subscribers come first.
    std::lock_guard listLock(listMutex_);
    std::vector<Subscriber> result;
    result.reserve(subscribers_.size());
    for (const auto& [id, subscriber] : subscribers_) result.push_back(subscriber);
    return result;
  }
  void remove(std::uint64_t id) {
    std::lock_guard listLock(listMutex_);
    subscribers_.erase(id);
  }
  void sendFinal(const Subscriber& subscriber) const {
    if (error_) {
      subscriber.sendError(*error_);
    } else {
      subscriber.sendCompleted();
    }
  }

  const int capacity_;
  std::recursive_mutex delivery_;
  std::deque<QVariant> values_;
  bool finished_ = false;
  std::optional<foundation::Error> error_;
  std::mutex listMutex_;
  std::map<std::uint64_t, Subscriber> subscribers_;
  std::uint64_t nextId_ = 0;
};

Subject::Subject() : Subject(0) {}

Subject::Subject(int capacity) : core_(std::make_shared<Core>(capacity)) {}

void Subject::sendNext(const QVariant& value) const { core_->sendNext(value); }

void Subject::sendError(const foundation::Error& error) const { core_->finish(error); }

void Subject::sendCompleted() const { core_->finish(std::nullopt); }

Signal Subject::signal() const {
  return Signal::create([core = core_](const Subscriber& subscriber) { return core->add(subscriber); });
}

Observer Subject::observer() const {
  return {[core = core_](const QVariant& value) { core->sendNext(value); },
          [core = core_](const foundation::Error& error) { core->finish(error); },
          [core = core_] { core->finish(std::nullopt); }};
}

}  // namespace platform::reactive
