/*
 * Connects the application's state notifications and two repeating timers to the analytics
 * pipeline's hooks. The constructor subscribes one handler per notification and sets the
 * intervals, which already starts both timers. Timer ticks hand the flush and fetch hooks to the
 * global queue, while the session, install event and archive hooks are called directly from the
 * notification handlers. The timers belong to the active state, and the background task spans the
 * time from entering the background until the archive completes, the system's time runs out or the
 * application returns.
 */
#include "SonbrixKit/core/analytics/QXALifecycleManager.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/analytics/QXAPipelineHooks.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/KeychainStore.h"
#include "platform/ui/controllers/Application.h"

#include <QDateTime>

#include <mutex>

using platform::ui::Application;

// The handle of the running background task. The expiry handler, the archive's completion and the
// return to the foreground can each end it, so the mutex guards the identifier and the invalid
// value means that none runs.
struct QXALifecycleManager::BackgroundTask {
  std::mutex mutex;
  Application::BackgroundTaskIdentifier identifier = Application::invalidBackgroundTask;

  // Ends the task, when one runs.
  void end() {
    std::lock_guard lock(mutex);
    if (identifier == Application::invalidBackgroundTask) return;
    // The identifier is reset in the same step as it is read, so whichever caller comes second
    // finds it invalid and returns.
    Application::shared().endBackgroundTask(std::exchange(identifier, Application::invalidBackgroundTask));
  }
};

QXALifecycleManager::QXALifecycleManager(QXAPipelineHooks& analytics,
                                         std::shared_ptr<platform::security::KeychainStore> keychain)
    : analytics_(analytics), keychain_(std::move(keychain)), backgroundTask_(std::make_shared<BackgroundTask>()) {
  observe(Application::didBecomeActiveNotification, &QXALifecycleManager::applicationDidBecomeActive);
  observe(Application::willResignActiveNotification, &QXALifecycleManager::applicationWillResignActive);
  observe(Application::didEnterBackgroundNotification, &QXALifecycleManager::applicationDidEnterBackground);
  observe(Application::willEnterForegroundNotification, &QXALifecycleManager::applicationWillEnterForeground);
  // Both intervals begin as 0, so these calls count as changes and start the timers before the
  // first activation.
  setFlushInterval(20);
  setConfigurationInterval(2);
}

QXALifecycleManager::~QXALifecycleManager() {
  // The observers hold a raw `this`, and an activation handled after the timers stopped would
  // start them again, so the observations go first.
  observations_.clear();
  stopFlushTimer();
  stopConfigurationTimer();
}

void QXALifecycleManager::observe(const QString& name, void (QXALifecycleManager::*handler)()) {
  observations_.push_back(platform::foundation::NotificationCenter::defaultCenter().addObserver(
      name, nullptr, nullptr, [this, handler](const platform::foundation::Notification&) { (this->*handler)(); }));
}

void QXALifecycleManager::setFlushInterval(quint64 seconds) {
  // An equal value leaves the timer as it is, whether it runs or is stopped; startFlushTimer() is
  // the way to start a stopped one.
  if (seconds == flushInterval_) return;
  flushInterval_ = seconds;
  startFlushTimer();
}

void QXALifecycleManager::setConfigurationInterval(quint64 seconds) {
  if (seconds == configurationInterval_) return;
  configurationInterval_ = seconds;
  startConfigurationTimer();
}

void QXALifecycleManager::startFlushTimer() {
  restart(flushTimer_, flushInterval_, [this] { flush(); });
}

void QXALifecycleManager::startConfigurationTimer() {
  restart(configurationTimer_, configurationInterval_, [this] { fetchConfiguration(); });
}

void QXALifecycleManager::restart(std::shared_ptr<platform::foundation::Timer>& timer, quint64 interval,
                                  std::function<void()> tick) {
  // The old timer is always invalidated before a new one is scheduled, so at most one runs per
  // member. With an interval of 0 the member stays null.
  if (timer) std::exchange(timer, nullptr)->invalidate();
  if (interval != 0) timer = platform::foundation::Timer::scheduled(double(interval), true, std::move(tick));
}

// Only the timer goes; flushInterval_ keeps its value, so the next activation starts again with
// the same period.
void QXALifecycleManager::stopFlushTimer() { restart(flushTimer_, 0, {}); }

void QXALifecycleManager::stopConfigurationTimer() { restart(configurationTimer_, 0, {}); }

void QXALifecycleManager::flush() {
  // The work captures the hooks and not `this`, so a block still queued when the manager is
  // destroyed does not touch it.
  platform::foundation::DispatchQueue::global().async([&analytics = analytics_] { analytics.flush([] {}); });
}

void QXALifecycleManager::fetchConfiguration() {
  platform::foundation::DispatchQueue::global().async(
      [&analytics = analytics_] { analytics.fetchConfiguration([] {}); });
}

void QXALifecycleManager::applicationDidBecomeActive() {
  startFlushTimer();
  startConfigurationTimer();
  markInstallation();
  analytics_.newSession();
  if (haveFetchedConfig_) return;
  // Set before the fetch is queued and whatever its outcome, so later activations leave fetching
  // to the timer.
  haveFetchedConfig_ = true;
  fetchConfiguration();
}

void QXALifecycleManager::markInstallation() {
  if (keychain_->string(firstInstallKey)) return;
  // The mark is stored before the event is tracked; from then on the check above returns early.
  keychain_->setString(firstInstallValue, firstInstallKey);
  analytics_.trackEventProperties(firstInstallEvent, std::nullopt);
}

void QXALifecycleManager::applicationWillResignActive() {
  platform::foundation::UserDefaults::standard().setObject(QDateTime::currentDateTimeUtc(),
                                                           QXAAnalytics::lastTimeActionTakenKey);
  stopFlushTimer();
  stopConfigurationTimer();
}

void QXALifecycleManager::applicationDidEnterBackground() {
  // A task still running must end before its identifier is overwritten below, or nothing could end
  // it any more.
  backgroundTask_->end();
  const std::weak_ptr<BackgroundTask> task = backgroundTask_;
  {
    std::lock_guard lock(backgroundTask_->mutex);
    backgroundTask_->identifier = Application::shared().beginBackgroundTask([task] {
      if (const auto running = task.lock()) running->end();
    });
  }
  // The lock is released by now because a hook may call its completion at once, on this thread,
  // and end() takes the same non-recursive mutex.
  analytics_.archive([task] {
    if (const auto running = task.lock()) running->end();
  });
}

void QXALifecycleManager::applicationWillEnterForeground() { backgroundTask_->end(); }
