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
}

}  // namespace platform::foundation
