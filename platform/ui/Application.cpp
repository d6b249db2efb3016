/*
 * Tracks the application's state, opens URLs and keeps the background tasks with their expiration
 * handlers. setApplicationState walks the state one step at a time and posts a notification for
 * each; entering the background starts the expiry timer, becoming active stops it. If the timer
 * fires, the handlers of the tasks still registered are run.
 */
#include "platform/ui/Application.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"

#include <QDesktopServices>

namespace platform::ui {

namespace {
std::unique_ptr<Application>& instance() {
  static std::unique_ptr<Application> application = std::make_unique<Application>();
  return application;
}
}  // namespace

Application& Application::shared() { return *instance(); }
// The old instance is destroyed once the new one is built, so references from an earlier shared()
// must not be kept across this call.
void Application::resetShared() { instance() = std::make_unique<Application>(); }

void Application::post(const QString& name) { NotificationCenter::defaultCenter().post(name, this); }

// Active and Background are joined only through Inactive: going from Active to Background posts
// willResignActive, then didEnterBackground. Each step sets the state before posting, so observers
// already read the new one.
void Application::setApplicationState(State state) {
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

bool Application::canOpenURL(const QUrl& url) const {
  const QString scheme = url.scheme().toLower();
  if (scheme.isEmpty()) return false;
  return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto") ||
         openableSchemes_.contains(scheme, Qt::CaseInsensitive);
}

void Application::openURL(const QUrl& url, const std::function<void(bool)>& completion) {
  bool opened = false;
  if (canOpenURL(url)) opened = opener_ ? opener_(url) : QDesktopServices::openUrl(url);
  if (completion) {
    // Delivered on the main queue after the caller has returned, also with false for a URL that
    // was refused.
    DispatchQueue::main().async([completion, opened] { completion(opened); });
  }
}

Application::BackgroundTaskIdentifier Application::beginBackgroundTask(std::function<void()> expirationHandler) {
  // Identifiers only count up, so an ended task's identifier is not handed to a later one.
  const BackgroundTaskIdentifier identifier = nextTask_++;
  backgroundTasks_.emplace(identifier, std::move(expirationHandler));
  return identifier;
}

void Application::endBackgroundTask(BackgroundTaskIdentifier identifier) { backgroundTasks_.erase(identifier); }

void Application::expireBackgroundTasks() {
  // A handler usually ends its own task, so walk a copy.
  for (auto [identifier, handler] : std::map(backgroundTasks_)) {
    // A handler may also end other tasks. The count looks in the live map, so if the handler of
    // task 1 ends task 2, the copy's handler for task 2 is skipped.
    if (handler && backgroundTasks_.count(identifier)) handler();
  }
}

void Application::scheduleExpiry() {
  // Drops the previous timer first, so that at most one expiry is pending.
  if (expiryTimer_) expiryTimer_->invalidate();
  expiryTimer_ = Timer::scheduled(backgroundTimeAllowance, false, [this] { expireBackgroundTasks(); });
}

}  // namespace platform::ui
