/*
 * Keeps the one shared application object, which tracks the lifecycle state, opens URLs and
 * registers background tasks. State changes go one step at a time, each with its own notice.
 * Entering the background starts a one-shot timer; unless the application becomes active first, it
 * calls the expiry handlers of the tasks still registered. A mutex guards the task list, but not
 * the state or the timer.
 */
#include "platform/ui/controllers/Application.h"

#include "platform/foundation/ChildProcess.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"

#include <QFileInfo>

namespace platform::ui {

namespace {
std::unique_ptr<Application>& instance() {
  static std::unique_ptr<Application> application = std::make_unique<Application>();
  return application;
}
}  // namespace

Application::~Application() {
  // The timer's callback captures this object, so it must not fire after the object is destroyed,
  // as happens to the old one in resetShared().
  if (expiryTimer_) expiryTimer_->invalidate();
}

Application& Application::shared() { return *instance(); }
void Application::resetShared() { instance() = std::make_unique<Application>(); }

void Application::post(const QString& name) { foundation::NotificationCenter::defaultCenter().post(name, this); }

void Application::setApplicationState(State state) {
  // Active to Background passes through Inactive and posts willResignActive, then
  // didEnterBackground. The state is stored before each notice, so observers read the new one, and
  // the loop goes on from whatever state they leave.
  while (state_ != state) {
    if (state_ == State::Active) {
      state_ = State::Inactive;
      post(willResignActiveNotification);
    } else if (state_ == State::Inactive && state == State::Background) {
      state_ = State::Background;
      post(didEnterBackgroundNotification);
      scheduleExpiry();
    } else if (state_ == State::Inactive) {
      state_ = State::Active;
      if (expiryTimer_) expiryTimer_->invalidate();
      post(didBecomeActiveNotification);
    } else {
      state_ = State::Inactive;
      post(willEnterForegroundNotification);
    }
  }
}

void Application::terminate() {
  setApplicationState(State::Background);
  post(willTerminateNotification);
}

bool Application::canOpenURL(const QUrl& url) const {
  const QString scheme = url.scheme().toLower();
  if (scheme.isEmpty()) return false;
  return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto") ||
         openableSchemes_.contains(scheme, Qt::CaseInsensitive);
}

void Application::openURL(const QUrl& url, const std::function<void(bool)>& completion) {
  bool opened = false;
  // A URL that canOpenURL() refuses does not reach the opener and is reported as not opened.
  if (canOpenURL(url)) opened = opener_ ? opener_(url) : foundation::ChildProcess::openURL(url);
  if (completion) {
    // Queued, so the completion does not run inside this call.
    foundation::DispatchQueue::main().async([completion, opened] { completion(opened); });
  }
}

bool Application::revealFile(const QUrl& file) {
  // Only the path is used: /a/b/file opens /a/b whether or not the file exists.
  const QUrl folder = QUrl::fromLocalFile(QFileInfo(file.toLocalFile()).absolutePath());
  return opener_ ? opener_(folder) : foundation::ChildProcess::openURL(folder);
}

Application::BackgroundTaskIdentifier Application::beginBackgroundTask(std::function<void()> expirationHandler) {
  std::lock_guard lock(tasksMutex_);
  const BackgroundTaskIdentifier identifier = nextTask_++;
  backgroundTasks_.emplace(identifier, std::move(expirationHandler));
  return identifier;
}

void Application::endBackgroundTask(BackgroundTaskIdentifier identifier) {
  std::lock_guard lock(tasksMutex_);
  backgroundTasks_.erase(identifier);
}

size_t Application::backgroundTaskCount() const {
  std::lock_guard lock(tasksMutex_);
  return backgroundTasks_.size();
}

void Application::expireBackgroundTasks() {
  std::map<BackgroundTaskIdentifier, std::function<void()>> tasks;
  {
    std::lock_guard lock(tasksMutex_);
    // Copied so that the handlers run without the lock: endBackgroundTask() takes the same mutex
    // and erases from the map this loop would otherwise be walking.
    tasks = backgroundTasks_;
  }
  // A handler usually ends its own task; one ended by an earlier handler is skipped.
  for (const auto& [identifier, handler] : tasks) {
    bool live = false;
    {
      std::lock_guard lock(tasksMutex_);
      live = backgroundTasks_.count(identifier) > 0;
    }
    // Expiry removes no task itself; one without a handler stays registered until it is ended.
    if (handler && live) handler();
  }
}

void Application::scheduleExpiry() {
  if (expiryTimer_) expiryTimer_->invalidate();
  expiryTimer_ = foundation::Timer::scheduled(backgroundTimeAllowance, false, [this] { expireBackgroundTasks(); });
}

}  // namespace platform::ui
