/*
 * Joins an alert's two buttons to one signal through loggedOut_: each button writes the answer
 * there, and the returned signal passes on the first change.
 */
#include "SonbrixKit/account/SBLogoutAction.h"

#include "SonbrixKit/account/SBAccountText.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/social/models/SBBaseModel.h"
#include "platform/ui/controllers/AlertController.h"

using platform::reactive::Signal;
using platform::ui::AlertAction;
using platform::ui::AlertController;

Signal SBLogoutAction::actionOnViewControllerSender(const std::shared_ptr<platform::ui::ViewController>& screen,
                                                    const SBActionSender&) {
  const Signal answer = loggedOut_.changes().take(1);
  auto alert = AlertController::make(sbAccountText("Vocalyne"), sbAccountText("Are you sure you want to sign out?"),
                                     AlertController::Style::Alert);
  // Weak, so an alert still on screen does not keep the action alive; a press after the action has
  // gone does nothing.
  const auto weak = std::weak_ptr<SBLogoutAction>(std::static_pointer_cast<SBLogoutAction>(shared_from_this()));
  alert->addAction(AlertAction::make(sbAccountText("NO"), AlertAction::Style::Default, [weak](AlertAction&) {
    if (const auto self = weak.lock()) self->loggedOut_.setValue(false);
  }));
  alert->addAction(AlertAction::make(sbAccountText("YES"), AlertAction::Style::Default, [weak](AlertAction&) {
    const auto self = weak.lock();
    if (!self) return;
    // Without a model or session there is nothing to sign out, yet the answer is still true. The
    // logout comes first, so whoever receives true finds it already requested.
    if (const auto session = self->model() ? self->model()->session() : nullptr) session->logout();
    self->loggedOut_.setValue(true);
  }));
  // Deferred, so the alert appears when the signal is subscribed to, not when this method is
  // called.
  return Signal::defer([screen, alert, answer] {
    screen->present(alert, true);
    return answer;
  });
}
