#include "platform/foundation/ApplicationTeardown.h"

#include "platform/foundation/Logging.h"
#include "platform/foundation/QueuedWork.h"

#include <QCoreApplication>
#include <QEvent>

#include <chrono>
#include <mutex>
#include <vector>

namespace platform::foundation {

namespace {
// Long enough for a busy machine to finish a decode or a file write; work that waits
// for the main thread would hold the end for this long.
constexpr std::chrono::seconds queuedWorkBound{10};

void finishQueuedWorkOrSay() {
  const QStringList busy = finishQueuedWork(std::chrono::steady_clock::now() + queuedWorkBound);
  if (!busy.isEmpty()) qCWarning(lcThreads) << "The program ends while these queues still work:" << busy.join(", ");
}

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
  // Work handed to the queues ends while what it uses still stands, and so does the work
  // the releases hand them: what runs after the teardown runs while statics are destroyed.
  finishQueuedWorkOrSay();
  std::vector<Release> registered;
  {
    std::lock_guard lock(releasesMutex);
    registered = releases();
  }
  for (auto release = registered.rbegin(); release != registered.rend(); ++release) (*release)();
  finishQueuedWorkOrSay();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Main-queue work never run is dropped now, not by the application's own end: that
  // frees it under the main thread's event lock, and work that holds a network session
  // then waits for the session's thread, which may need that lock to finish.
  QCoreApplication::removePostedEvents(nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace platform::foundation
