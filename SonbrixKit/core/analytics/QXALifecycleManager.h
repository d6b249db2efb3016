#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QXAPipelineHooks;
namespace platform::foundation {
class Timer;
}
namespace platform::security {
class KeychainStore;
}

// Drives the analytics pipeline by the application's state: while it is active two
// repeating timers flush the queued events (every 20 s) and fetch the configuration
// (every 2 s); becoming active opens a session, tracks "firstInstall" once per
// installation and fetches the configuration the first time; resigning stamps the
// last action and stops the timers; entering the background archives the queue
// inside a background task. Made and used on the main thread; the hooks run on the
// global queue.
class QXALifecycleManager {
 public:
  static inline const QString firstInstallKey = QStringLiteral("co.sonbrix.firstInstall");
  static inline const QString firstInstallValue = QStringLiteral("installed");
  static inline const QString firstInstallEvent = QStringLiteral("firstInstall");

  // `analytics` outlives the manager and the work it queued; `keychain` is the
  // keychain's default store, which marks the installation.
  QXALifecycleManager(QXAPipelineHooks& analytics, std::shared_ptr<platform::security::KeychainStore> keychain);
  ~QXALifecycleManager();
  QXALifecycleManager(const QXALifecycleManager&) = delete;
  QXALifecycleManager& operator=(const QXALifecycleManager&) = delete;

  // Seconds between ticks; 0 stops the timer. A change restarts the timer.
  quint64 flushInterval() const { return flushInterval_; }
  void setFlushInterval(quint64 seconds);
  quint64 configurationInterval() const { return configurationInterval_; }
  void setConfigurationInterval(quint64 seconds);

  void startFlushTimer();
  void startConfigurationTimer();
  void stopFlushTimer();
  void stopConfigurationTimer();
  void flush();
  void fetchConfiguration();

  const std::shared_ptr<platform::foundation::Timer>& flushTimer() const { return flushTimer_; }
  const std::shared_ptr<platform::foundation::Timer>& configurationTimer() const { return configurationTimer_; }
  bool haveFetchedConfig() const { return haveFetchedConfig_; }

 private:
  struct BackgroundTask;

  void observe(const QString& name, void (QXALifecycleManager::*handler)());
  void applicationDidBecomeActive();
  void applicationWillResignActive();
  void applicationDidEnterBackground();
  void applicationWillEnterForeground();
  void markInstallation();
  // Stops `timer`, then schedules it anew to run `tick` every `interval` seconds, unless 0.
  static void restart(std::shared_ptr<platform::foundation::Timer>& timer, quint64 interval,
                      std::function<void()> tick);

  QXAPipelineHooks& analytics_;
  std::shared_ptr<platform::security::KeychainStore> keychain_;
  bool haveFetchedConfig_ = false;
  quint64 flushInterval_ = 0;
  quint64 configurationInterval_ = 0;
  // Shared with the archive's completion, which may end the task from any thread.
  const std::shared_ptr<BackgroundTask> backgroundTask_;
  std::shared_ptr<platform::foundation::Timer> flushTimer_;
  std::shared_ptr<platform::foundation::Timer> configurationTimer_;
  std::vector<platform::foundation::Observation> observations_;
};
