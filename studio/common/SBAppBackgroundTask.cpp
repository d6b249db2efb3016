/*
 * Ties a system background task to the life of an object and holds completions back until the
 * application is active. The constructor begins the task, and either its expiry handler or the
 * destructor ends it, using a shared atomic identifier. Activation is learnt from a notification:
 * a worker thread can block on it, while completions are checked and observed from the main queue.
 */
#include "studio/common/SBAppBackgroundTask.h"
#include "studio/common/Logging.h"

#include "platform/foundation/DispatchQueue.h"
#include "studio/common/QXDevice.h"

#include <QLoggingCategory>

#include <semaphore>

using platform::foundation::DispatchQueue;
using platform::foundation::NotificationCenter;
using platform::ui::Application;

namespace {}  // namespace

// The object must be owned by a shared_ptr, because deferring a completion calls shared_from_this.
std::shared_ptr<SBAppBackgroundTask> SBAppBackgroundTask::create() {
  return std::shared_ptr<SBAppBackgroundTask>(new SBAppBackgroundTask());
}

// The expiry handler captures the shared identifier and not the object, so it neither keeps the
// object alive nor touches it after destruction. Without multitasking the identifier simply stays
// invalid.
SBAppBackgroundTask::SBAppBackgroundTask()
    : taskID_(
          std::make_shared<std::atomic<Application::BackgroundTaskIdentifier>>(Application::invalidBackgroundTask)) {
  Application& application = Application::shared();
  if (!application.isMultitaskingSupported()) return;
  // When the background time runs out the task must end, or the system stops the
  // application; a deferred completion still runs at the next activation.
  *taskID_ = application.beginBackgroundTask([taskID = taskID_] {
    Application::shared().endBackgroundTask(taskID->exchange(Application::invalidBackgroundTask));
  });
}

SBAppBackgroundTask::~SBAppBackgroundTask() {
  Application& application = Application::shared();
  if (application.isMultitaskingSupported()) {
    // The exchange hands the real identifier to one side only, so a task already ended by the
    // expiry handler is not ended again here.
    const auto identifier = taskID_->exchange(Application::invalidBackgroundTask);
    if (identifier != Application::invalidBackgroundTask) application.endBackgroundTask(identifier);
  }
  activeObserver_.reset();
}

bool SBAppBackgroundTask::isActive() { return !QXDevice::isBackgrounded(); }

void SBAppBackgroundTask::waitUntilApplicationActive() {
  if (isActive()) return;
  if (DispatchQueue::main().isCurrent()) {
    qCWarning(lcBackgroundTask) << "waitUntilApplicationActive called on the main thread; not waiting";
    return;
  }
  // Shared with the notification block, so the semaphore lives as long as either side still holds
  // it.
  auto woken = std::make_shared<std::binary_semaphore>(0);
  // Registered before the second look, so an activation in between is not missed.
  const platform::foundation::Observation observer = NotificationCenter::defaultCenter().addObserver(
      Application::didBecomeActiveNotification, nullptr, nullptr,
      [woken](const platform::foundation::Notification&) { woken->release(); });
  if (isActive()) return;
  // There is no time limit: the thread sleeps until the next activation.
  woken->acquire();
}

void SBAppBackgroundTask::onApplicationActivePerformBlock(Completion completion) {
  if (!completion) return;
  // Holding the object here keeps it, and its background task, alive until the main queue gets to
  // this block.
  DispatchQueue::main().async([self = shared_from_this(), completion = std::move(completion)] {
    if (Application::shared().applicationState() == Application::State::Active) {
      completion();
      return;
    }
    self->activeObserver_.reset();
    // The object owns this observation and the observation does not hold the object, so someone
    // must keep the object until activation, for example the completion itself.
    self->activeObserver_ = NotificationCenter::defaultCenter().addObserver(
        Application::didBecomeActiveNotification, nullptr, &DispatchQueue::main(),
        [completion](const platform::foundation::Notification&) { completion(); });
  });
}

void SBAppBackgroundTask::onApplicationActivePerformBlockOnce(Completion completion) {
  // The exchange lets just one caller through, even across threads. An empty completion also uses
  // up the single turn.
  if (performedBlock_.exchange(true)) return;
  onApplicationActivePerformBlock(std::move(completion));
}
