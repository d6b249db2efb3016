#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/Application.h"

#include <atomic>
#include <functional>
#include <memory>

// Keeps the application running in the background while one piece of work
// finishes, and hands the work's completion to the main thread only while the
// application is active. Let go of it at the end of that completion.
class SBAppBackgroundTask : public std::enable_shared_from_this<SBAppBackgroundTask> {
 public:
  using Completion = std::function<void()>;

  static std::shared_ptr<SBAppBackgroundTask> create();
  ~SBAppBackgroundTask();
  SBAppBackgroundTask(const SBAppBackgroundTask&) = delete;
  SBAppBackgroundTask& operator=(const SBAppBackgroundTask&) = delete;

  static bool isActive();
  // Blocks a worker thread until the application is active. On the main thread it
  // returns at once, since the wake-up could never be delivered there.
  static void waitUntilApplicationActive();

  // Runs `completion` on the main thread, after this call has returned: at once
  // if the application is active, else at the next activation (only the latest
  // deferral of this object waits).
  void onApplicationActivePerformBlock(Completion completion);
  // The same, for the first call on this object only.
  void onApplicationActivePerformBlockOnce(Completion completion);

  platform::foundation::ObserverToken* activeObserver() const { return activeObserver_.get(); }
  void setActiveObserver(platform::foundation::Observation observer) { activeObserver_ = std::move(observer); }

 private:
  SBAppBackgroundTask();

  std::shared_ptr<std::atomic<platform::ui::Application::BackgroundTaskIdentifier>> taskID_;
  platform::foundation::Observation activeObserver_;
  std::atomic<bool> performedBlock_ = false;
};
