/*
 * Turns a failure with a refusal message into an alert. `saying` hands an action's error to
 * `sayIfRefused`, which looks for the message on the calling thread and leaves the alert to a
 * block on the main queue.
 */
#include "SonbrixKit/social/viewmodels/SBRefusalAlert.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/controllers/AlertController.h"

using platform::ui::AlertAction;
using platform::ui::AlertController;

namespace SBRefusalAlert {

bool sayIfRefused(std::weak_ptr<SBViewManager> viewManager, const platform::foundation::Error& error) {
  const auto message = SBError::refusalMessage(error);
  if (!message) return false;
  // The block runs after this call may have returned, so it owns a copy of the text. The manager
  // stays weak, so a waiting alert does not prolong its life.
  platform::foundation::DispatchQueue::main().async([viewManager = std::move(viewManager), text = *message] {
    const auto manager = viewManager.lock();
    if (!manager) return;
    auto alert = AlertController::make({}, text, AlertController::Style::Alert);
    alert->addAction(
        AlertAction::make(SBCoreKitConstants::localizedString(QStringLiteral("OK")), AlertAction::Style::Cancel));
    manager->presentViewForiOSController(std::move(alert));
  });
  // True means the alert was queued; if the manager is gone when the block runs, nothing is shown.
  return true;
}

platform::reactive::Signal saying(platform::reactive::Signal action, std::weak_ptr<SBViewManager> viewManager) {
  return action.doError([viewManager = std::move(viewManager)](const platform::foundation::Error& error) {
    sayIfRefused(viewManager, error);
  });
}

}  // namespace SBRefusalAlert
