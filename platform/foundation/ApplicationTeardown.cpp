#include "platform/foundation/ApplicationTeardown.h"

#include <QCoreApplication>
#include <QEvent>

#include <mutex>
#include <vector>

namespace platform::foundation {

namespace {
std::mutex releasesMutex;
std::vector<ApplicationTeardown::Release>& releases() {
  static std::vector<ApplicationTeardown::Release> registered;
  return registered;
}
}  // namespace

bool ApplicationTeardown::add(Release release) {
  std::lock_guard lock(releasesMutex);
  releases().push_back(std::move(release));
  return true;
}

ApplicationTeardown::~ApplicationTeardown() {
  std::vector<Release> registered;
  {
    std::lock_guard lock(releasesMutex);
    registered = releases();
  }
  for (auto release = registered.rbegin(); release != registered.rend(); ++release) (*release)();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Main-queue work never run is dropped now, not by the application's own end: that
  // frees it under the main thread's event lock, and work that holds a network session
  // then waits for the session's thread, which may need that lock to finish.
  QCoreApplication::removePostedEvents(nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace platform::foundation
