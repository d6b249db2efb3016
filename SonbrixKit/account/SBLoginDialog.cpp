/*
 * Obtains a registered user, either from the session or by presenting the login form, and builds
 * login containers for hosts with their own pages. The signal version does the work; the
 * completion version wraps it in a task and starts it.
 */
#include "SonbrixKit/account/SBLoginDialog.h"

#include "SonbrixKit/account/SBUserLoginController.h"
#include "SonbrixKit/account/SBUserProfileLoginViewController.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/core/foundation/SBSignalOperators.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/share/SBShareNavigationController.h"
#include "SonbrixKit/social/screens/SBViewControllerExtensions.h"
#include "platform/ui/views/DeviceScreen.h"

using platform::reactive::Signal;

std::shared_ptr<SBLoginDialog> SBLoginDialog::sharedInstance() {
  static const std::shared_ptr<SBLoginDialog> dialog = [] {
    auto made = std::make_shared<SBLoginDialog>();
    // Subscribing is what starts the fetch, and the result is dropped here. The initializer runs
    // once, so if there is no session at first use this fetch is not tried again.
    if (const auto session = made->session()) session->categories().subscribeNext([](const QVariant&) {});
    return made;
  }();
  return dialog;
}

SBLoginDialog::SBLoginDialog(std::shared_ptr<SBSession> session) : session_(std::move(session)) {}

std::shared_ptr<SBSession> SBLoginDialog::session() const { return session_ ? session_ : SBSession::sharedInstance(); }

Signal SBLoginDialog::authenticateWithSonbrix(const std::shared_ptr<platform::ui::ViewController>& presenter) {
  const std::weak_ptr<platform::ui::ViewController> weakPresenter = presenter;
  // Requires a dialog owned by a shared_ptr. The signal then keeps the dialog alive, but holds the
  // presenter only weakly.
  const auto dialog = shared_from_this();
  // Deferred, so the session and its user are looked at on subscription, not when the signal is
  // made.
  return Signal::defer([dialog, weakPresenter]() -> Signal {
    const auto session = dialog->session();
    if (!session) return Signal::error(SBSessionError::noActiveSession());
    if (session->userIsRegisterd()) return Signal::value(QVariant::fromValue(session->user()));
    // Nothing to show the form over: waiting would never end.
    if (!weakPresenter.lock()) return Signal::error(SBSessionError::actionNotPossible());
    auto form = SBUserProfileLoginViewController::create();
    auto navigation = std::make_shared<SBShareNavigationController>(form);
    if (platform::ui::DeviceScreen::main().padIdiom)
      navigation->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FormSheet);
    // The result is asked for only after the presentation has completed; the block holds the form
    // so that it is still there by then.
    const Signal outcome =
        sb_signalPresentViewController(weakPresenter, navigation, true).then([form] { return form->resultSignal(); });
    // Wrapping the whole outcome means the form is dismissed after an error as well as after a
    // success.
    return SBSignalOperators::finallyWith(outcome, sb_signalDismissViewController(weakPresenter, true));
  });
}

std::shared_ptr<SBTask> SBLoginDialog::authenticateWithSonbrix(
    const std::shared_ptr<platform::ui::ViewController>& presenter, UserCompletion completion) {
  auto task = SBTask::taskFrom(
      authenticateWithSonbrix(presenter),
      [completion](const QVariant& user) {
        // The completion gets a user with no error here, or a null user with an error below.
        if (completion) completion(user.value<std::shared_ptr<QXKUser>>(), std::nullopt);
      },
      [completion](const platform::foundation::Error& error) {
        if (completion) completion(nullptr, error);
      });
  task->resume();
  return task;
}

std::shared_ptr<SBUserLoginController> SBLoginDialog::createLoginControllerWithOptions(const SBLoginOptions& options,
                                                                                       LoginResult loginResult) const {
  return SBUserLoginController::createWithOptions(options, std::move(loginResult));
}

std::shared_ptr<SBUserLoginController> SBLoginDialog::createLoginControllerWithDictionary(
    const QVariantMap& dictionary, LoginResult loginResult) const {
  return createLoginControllerWithOptions(SBLoginOptions::fromDictionary(dictionary), std::move(loginResult));
}
