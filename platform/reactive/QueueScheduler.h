#pragma once

#include "platform/foundation/DispatchQueue.h"
#include "platform/reactive/Scheduler.h"

#include <memory>

namespace platform::reactive {

// A scheduler over one of the dispatch queues: the main queue, or a serial queue it
// keeps alive. Delays are kept by the main loop's timers, as the queues' own are.
class QueueScheduler final : public Scheduler {
 public:
  explicit QueueScheduler(std::shared_ptr<foundation::DispatchQueue> queue);
  // The main queue, which lives for the whole process.
  static std::shared_ptr<QueueScheduler> onMainQueue();

  Disposable schedule(Work work) override;
  Disposable after(double seconds, Work work) override;
  bool isCurrent() const override;

 private:
  QueueScheduler(foundation::DispatchQueue& queue, std::shared_ptr<foundation::DispatchQueue> owned);

  foundation::DispatchQueue& queue_;
  std::shared_ptr<foundation::DispatchQueue> owned_;
};

}  // namespace platform::reactive
