/*
 * Holds a system background task from construction to destruction and delivers the activation of
 * the application, either by blocking a worker thread or by running a block on the main queue.
 * Both ways check `isActive` as well as the notification, because the application may already be
 * active when they start.
 */
#include "SonbrixKit/core/foundation/SBBackgroundTask.h"

#include "SonbrixKit/core/foundation/SBDevice.h"
#include "platform/foundation/DispatchQueue.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {
using platform::foundation::DispatchQueue;
using platform::foundation::NotificationCenter;
using platform::ui::Application;

// One wait for the activation, shared by the waiting thread and the observer.
struct Activation {
  std::mutex mutex;
  std::condition_variable changed;
  bool active = false;
  platform::foundation::Observation observer;
};
}  // namespace

bool SBBackgroundTask::isActive() { return !SBDevice::isBackgrounded(); }

bool SBBackgroundTask::waitUntilApplicationActive(double limitSeconds) {
  if (isActive()) return true;
  auto activation = std::make_shared<Activation>();
  {
    std::lock_guard lock(activation->mutex);
    activation->observer = NotificationCenter::defaultCenter().addObserver(
        Application::didBecomeActiveNotification, nullptr, &DispatchQueue::main(), [activation](const auto&) {
          std::lock_guard lock(activation->mutex);
          activation->active = true;
          activation->changed.notify_all();
        });
  }
  std::unique_lock lock(activation->mutex);
  const auto limit = std::chrono::duration<double>(limitSeconds);
  // The wait gives up the mutex, so the observer can take it. Asking `isActive` again catches an
  // activation that came before the observer was added.
  activation->changed.wait_for(lock, limit, [&] { return activation->active || isActive(); });
  // The observer's block holds `activation`, which holds the observer; dropping it here breaks
  // that cycle.
  activation->observer.reset();
  return activation->active || isActive();
}

SBBackgroundTask::SBBackgroundTask() {
  Application& application = Application::shared();
  if (!application.isMultitaskingSupported()) return;
  // Resetting the identifier in the block keeps the destructor from ending the same task a second
  // time.
  identifier_ = application.beginBackgroundTask([identifier = &identifier_] {
    Application::shared().endBackgroundTask(*identifier);
    *identifier = Application::invalidBackgroundTask;
  });
}

SBBackgroundTask::~SBBackgroundTask() {
  if (identifier_ != Application::invalidBackgroundTask) Application::shared().endBackgroundTask(identifier_);
}

void SBBackgroundTask::onApplicationActivePerformBlock(std::function<void()> block) {
  if (!block) return;
  // The weak pointer lets the object go while this is queued; the block is then dropped.
  DispatchQueue::main().async([weak = weak_from_this(), block = std::move(block)] {
    const auto self = weak.lock();
    if (!self) return;
    if (isActive()) {
      block();
      return;
    }
    self->activeObserver_.reset();
    self->activeObserver_ = NotificationCenter::defaultCenter().addObserver(
        Application::didBecomeActiveNotification, nullptr, &DispatchQueue::main(), [block](const auto&) { block(); });
  });
}

void SBBackgroundTask::onApplicationActivePerformBlockOnce(std::function<void()> block) {
  // The flag is never cleared, so later blocks are dropped even after the first has run.
  if (scheduledOnce_) return;
  scheduledOnce_ = true;
  onApplicationActivePerformBlock(std::move(block));
}
