#include "platform/reactive/CompoundDisposable.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace platform::reactive {

// Members that finished on their own are dropped when the list has doubled since
// the last sweep, so a long-lived subscription of many short ones stays small.
class CompoundDisposable::Members final : public Disposable::Core {
 public:
  void add(const Disposable& disposable) {
    {
      std::lock_guard lock(mutex_);
      if (!disposed_) {
        members_.push_back(disposable);
        if (members_.size() >= 2 * sweptSize_) sweep();
        return;
      }
    }
    disposable.dispose();
  }

  void dispose() override {
    std::vector<Disposable> members;
    {
      std::lock_guard lock(mutex_);
      if (disposed_) return;
      disposed_ = true;
      members.swap(members_);
    }
    for (const Disposable& member : members) member.dispose();
  }
  bool isDisposed() const override { return disposed_; }

 private:
  void sweep() {
    std::erase_if(members_, [](const Disposable& member) { return member.isDisposed(); });
    sweptSize_ = std::max<std::size_t>(members_.size(), 8);
  }

  std::mutex mutex_;
  std::atomic<bool> disposed_{false};
  std::vector<Disposable> members_;
  std::size_t sweptSize_ = 8;
};

CompoundDisposable::CompoundDisposable() : CompoundDisposable(std::make_shared<Members>()) {}

CompoundDisposable::CompoundDisposable(std::shared_ptr<Members> members) : Disposable(members), members_(members) {}

void CompoundDisposable::add(const Disposable& disposable) const { members_->add(disposable); }

}  // namespace platform::reactive
