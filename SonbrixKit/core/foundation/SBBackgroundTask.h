#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/Application.h"

#include <functional>
#include <memory>

// Keeps the application working for a while in the background for as long as the
// object lives (the upload renderer holds one while it renders), and runs work once
// the application is active again. Made with std::make_shared; used on the main
// thread, except `isActive` and `waitUntilApplicationActive`.
class SBBackgroundTask : public std::enable_shared_from_this<SBBackgroundTask> {
 public:
  // How long `waitUntilApplicationActive` waits at most: the background time the
  // application is granted, after which waiting longer cannot help a render.
  static constexpr double activationWaitLimitSeconds = platform::ui::Application::backgroundTimeAllowance;

  // True unless the application is in the background. Any thread.
  static bool isActive();
  // Blocks the calling thread until the application is active or `limitSeconds`
  // passed; answers whether it is active. Never on the main thread, which delivers
  // the activation.
  static bool waitUntilApplicationActive(double limitSeconds = activationWaitLimitSeconds);

  SBBackgroundTask();
  ~SBBackgroundTask();
  SBBackgroundTask(const SBBackgroundTask&) = delete;
  SBBackgroundTask& operator=(const SBBackgroundTask&) = delete;

  // Runs `block` now when active, else each time the application becomes active,
  // until this object goes or another block replaces it. Later, on the main queue.
  void onApplicationActivePerformBlock(std::function<void()> block);
  // The same, only for the first block handed to this object.
  void onApplicationActivePerformBlockOnce(std::function<void()> block);

  bool hasActiveObserver() const { return activeObserver_ != nullptr; }

 private:
  platform::ui::Application::BackgroundTaskIdentifier identifier_ = platform::ui::Application::invalidBackgroundTask;
  platform::foundation::Observation activeObserver_;
  bool scheduledOnce_ = false;
};
