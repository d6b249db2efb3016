#pragma once

#include "platform/reactive/Disposable.h"

namespace platform::reactive {

// Many disposables disposed as one. One added after the compound is disposed is
// disposed at once. Copies share one state; safe from any thread.
class CompoundDisposable : public Disposable {
 public:
  CompoundDisposable();

  void add(const Disposable& disposable) const;

 private:
  class Members;
  explicit CompoundDisposable(std::shared_ptr<Members> members);
  std::shared_ptr<Members> members_;
};

}  // namespace platform::reactive
