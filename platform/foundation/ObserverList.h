#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform::foundation {

// Handlers observing one property or event of an object. Each `add` answers a
// token; destroying the token removes its handler, also from inside a call.
// Used on one thread (the owner's); `notify` calls the handlers present when it
// starts, skipping any removed meanwhile.
template <typename... Args>
class ObserverList {
 public:
  using Handler = std::function<void(Args...)>;

  [[nodiscard]] Observation add(Handler handler) {
    auto entry = std::make_shared<Entry>(Entry{std::move(handler), true});
    entries_.push_back(entry);
    return std::make_unique<Token>(entry);
  }

  void notify(Args... args) const {
    const auto entries = entries_;
    for (const auto& entry : entries) {
      if (entry->active) entry->handler(args...);
    }
  }

  bool isEmpty() const {
    for (const auto& entry : entries_) {
      if (entry->active) return false;
    }
    return true;
  }

 private:
  struct Entry {
    Handler handler;
    bool active;
  };
  class Token final : public ObserverToken {
   public:
    explicit Token(std::weak_ptr<Entry> entry) : entry_(std::move(entry)) {}
    ~Token() override {
      if (auto entry = entry_.lock()) entry->active = false;
    }

   private:
    std::weak_ptr<Entry> entry_;
  };

  std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace platform::foundation
