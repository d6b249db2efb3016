#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace platform::foundation {
class Timer;
}

namespace platform::ui {

class Window;

// The running application: its state and the notices of state changes, opening
// URLs, the icon badge, background tasks and app-wide input blocking.
class Application {
 public:
  enum class State { Active, Inactive, Background };
  using BackgroundTaskIdentifier = unsigned long;
  static constexpr BackgroundTaskIdentifier invalidBackgroundTask = 0;

  static inline const QString didBecomeActiveNotification = QStringLiteral("ApplicationDidBecomeActiveNotification");
  static inline const QString willResignActiveNotification = QStringLiteral("ApplicationWillResignActiveNotification");
  static inline const QString didEnterBackgroundNotification =
      QStringLiteral("ApplicationDidEnterBackgroundNotification");
  static inline const QString willEnterForegroundNotification =
      QStringLiteral("ApplicationWillEnterForegroundNotification");
  static inline const QString willTerminateNotification = QStringLiteral("ApplicationWillTerminateNotification");

  // Opens this application's page of the system settings, where the user grants access.
  static inline const QString openSettingsURLString = QStringLiteral("app-settings:");

  // Seconds of work the application keeps after entering the background.
  static constexpr double backgroundTimeAllowance = 30;

  Application() = default;
  // Ends the wait for the background time to run out: its timer refers to this application.
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application& shared();
  // Forgets state, handlers and tasks, as a fresh start of the program would.
  static void resetShared();

  State applicationState() const { return state_; }
  // Moves to `state` through the states between, posting each notice on the main thread.
  void setApplicationState(State state);
  // The application ends: it enters the background, as an application leaving the
  // screen does, and then posts its last notice. Main thread.
  void terminate();

  // URL schemes the system opens ("http", "https", "mailto" always).
  void setOpenableSchemes(const QStringList& schemes) { openableSchemes_ = schemes; }
  bool canOpenURL(const QUrl& url) const;
  using URLOpener = std::function<bool(const QUrl&)>;
  // Who opens URLs: the desktop by default; tests record them.
  void setURLOpener(URLOpener opener) { opener_ = std::move(opener); }
  void openURL(const QUrl& url, const std::function<void(bool)>& completion = {});
  // Shows a local file where the person finds it: its folder opens in the desktop's
  // file manager (through the URL opener, so tests record the folder). False when
  // nothing could open it, so the caller can say where the file is.
  bool revealFile(const QUrl& file);

  int applicationIconBadgeNumber() const { return badge_; }
  void setApplicationIconBadgeNumber(int number) { badge_ = number; }

  bool isMultitaskingSupported() const { return true; }
  // Safe from any thread; the expiration handler runs on the main thread.
  BackgroundTaskIdentifier beginBackgroundTask(std::function<void()> expirationHandler = {});
  void endBackgroundTask(BackgroundTaskIdentifier identifier);
  size_t backgroundTaskCount() const;
  // Runs out the background time now: every task's expiration handler is called.
  void expireBackgroundTasks();

  void beginIgnoringInteractionEvents() { ++ignoringInteraction_; }
  void endIgnoringInteractionEvents() {
    if (ignoringInteraction_ > 0) --ignoringInteraction_;
  }
  bool isIgnoringInteractionEvents() const { return ignoringInteraction_ > 0; }

  bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
  void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }

  Window* keyWindow() const { return keyWindow_; }
  void setKeyWindow(Window* window) { keyWindow_ = window; }

 private:
  void post(const QString& name);
  void scheduleExpiry();

  State state_ = State::Active;
  QStringList openableSchemes_;
  URLOpener opener_;
  int badge_ = 0;
  BackgroundTaskIdentifier nextTask_ = 1;
  mutable std::mutex tasksMutex_;  // background work begins and ends tasks from any thread
  std::map<BackgroundTaskIdentifier, std::function<void()>> backgroundTasks_;
  std::shared_ptr<foundation::Timer> expiryTimer_;
  int ignoringInteraction_ = 0;
  bool idleTimerDisabled_ = false;
  Window* keyWindow_ = nullptr;
};

}  // namespace platform::ui
