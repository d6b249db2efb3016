/*
 * Builds schedulers over dispatch queues: one main scheduler, made on first use and then shared,
 * and a new serial one per call.
 */
#include "platform/reactive/Scheduler.h"

#include "platform/reactive/QueueScheduler.h"

namespace platform::reactive {

std::shared_ptr<Scheduler> Scheduler::main() {
  static const std::shared_ptr<Scheduler> scheduler = QueueScheduler::onMainQueue();
  return scheduler;
}

std::shared_ptr<Scheduler> Scheduler::serial(const QString& name) {
  return std::make_shared<QueueScheduler>(foundation::DispatchQueue::serial(name));
}

}  // namespace platform::reactive
