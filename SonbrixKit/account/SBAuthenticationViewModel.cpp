/*
 * Runs the sign-up and sign-in flow behind the screen: the mode and the model's fields decide
 * whether the action is enabled, and the mode decides whether it logs in or registers. Success
 * closes the flow or leads to the profile screen, while the other two commands push further
 * screens through the same view manager. Commands are built on first use and then kept, and their
 * blocks hold this object weakly. A strong hold would form a cycle, the destructor would not run,
 * and the signal from authenticated() would not complete.
 */
#include "SonbrixKit/account/SBAuthenticationViewModel.h"

#include "SonbrixKit/account/SBAccountLinks.h"
#include "SonbrixKit/account/SBAccountText.h"
#include "SonbrixKit/account/SBAuthenticationModel.h"
#include "SonbrixKit/account/SBForgotPasswordViewModel.h"
#include "SonbrixKit/account/SBProfileCreation.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/social/screens/SBWebContentModel.h"
#include "SonbrixKit/social/screens/SBWebContentViewModel.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/foundation/DispatchQueue.h"

using platform::reactive::Command;
using platform::reactive::Signal;

// `model` is copied to the base, not moved, because the body still reads it. `viewManager` is not
// needed again and is moved.
SBAuthenticationViewModel::SBAuthenticationViewModel(std::shared_ptr<SBAuthenticationModel> model,
                                                     std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(model, std::move(viewManager)) {
  // Without a session there is no remembered address to look up, so the mode stays 0 and the
  // e-mail field is left as it was.
  if (!model->session()) return;
  const std::optional<QString> lastEmail = model->session()->lastEmailUsed();
  if (lastEmail && !lastEmail->isEmpty()) {
    model->email().setValue(*lastEmail);
    mode_.setValue(1);
  }
}

// Completing gone_ is what ends the takeUntil in authenticated(), and with it the wait of whoever
// raised the screen.
SBAuthenticationViewModel::~SBAuthenticationViewModel() { gone_.sendCompleted(); }

SBAuthenticationModel& SBAuthenticationViewModel::authentication() const {
  // The cast is unchecked and relies on the constructor, which accepts only an
  // SBAuthenticationModel and passes it to the base.
  return static_cast<SBAuthenticationModel&>(*model());
}

// Keep the mode to 0 and 1. The label tests for 0 while actionEnabled and runAction test for 1, so
// a value of 2 would read "Sign In" and yet register a user.
void SBAuthenticationViewModel::changeMode() { mode_.setValue(mode_.get<int>() == 1 ? 0 : 1); }

QString SBAuthenticationViewModel::actionLabel() const {
  return sbAccountText(mode_.get<int>() == 0 ? "Sign Up" : "Sign In");
}
QString SBAuthenticationViewModel::emailPlaceholder() const { return sbAccountText("Email"); }
QString SBAuthenticationViewModel::passwordPlaceholder() const { return sbAccountText("Password"); }
QString SBAuthenticationViewModel::usernamePlaceholder() const { return sbAccountText("Username"); }
QString SBAuthenticationViewModel::sonbrixDescription() const {
  return sbAccountText("Sign into Vocalyne to save, re-edit your projects, and connect with other musicians");
}

bool SBAuthenticationViewModel::actionEnabled() const {
  const auto& fields = authentication();
  // Sign-in looks at two fields, sign-up at five. With a valid address and password but an invalid
  // username, the action is enabled in mode 1 and disabled in mode 0.
  if (mode_.get<int>() == 1) return fields.validEmail() && fields.validPassword();
  return fields.validEmail() && fields.validPassword() && fields.validUsername() && fields.validBirthday() &&
         fields.validAgreeToTerms();
}

// Needs shared_from_this, so the object must already be owned by a shared_ptr; that rules out
// building the command in the constructor. Later calls return the kept command, so the button and
// authenticated() work with the same one.
Command SBAuthenticationViewModel::actionCommand() {
  if (!actionCommand_) {
    const auto weak = std::weak_ptr<SBAuthenticationViewModel>(
        std::static_pointer_cast<SBAuthenticationViewModel>(shared_from_this()));
    // The values sent are ignored: each change of mode or field only prompts a fresh look at
    // actionEnabled. startWith supplies a first prompt, so the state is worked out before the user
    // has edited anything.
    const Signal enabled =
        Signal::merge({mode_.changes(), authentication().fieldChanges()}).startWith({}).map([weak](const QVariant&) {
          const auto self = weak.lock();
          return QVariant(self && self->actionEnabled());
        });
    actionCommand_ = Command(
        [weak](const QVariant&) {
          const auto self = weak.lock();
          // If the view model has gone by the time the command runs, the run ends without a value
          // or a request.
          return self ? self->runAction() : Signal::empty();
        },
        enabled);
  }
  return *actionCommand_;
}

// Sign-in closes the screen once the session has taken the account in; a new account
// first completes its profile, on the next turn of the main queue. A sign-up refused
// because the address is registered turns to sign-in with the fields kept.
Signal SBAuthenticationViewModel::runAction() {
  const auto weak =
      std::weak_ptr<SBAuthenticationViewModel>(std::static_pointer_cast<SBAuthenticationViewModel>(shared_from_this()));
  const auto closeScreen = [weak] {
    if (const auto self = weak.lock()) self->viewManager()->dismiss();
  };
  // The screen is dismissed only on completion, so a failed login leaves it open with its fields.
  if (mode_.get<int>() == 1) return authentication().login().doCompleted(closeScreen);
  return authentication()
      .registerUser()
      .doError([weak](const platform::foundation::Error& error) {
        // Both domain and code must match, as a code has meaning only within its domain. Other
        // errors leave the mode alone.
        if (error.domain != SBError::shared().domain() || error.code != SBError::conflictCode) return;
        // The mode change is queued instead of made inside the error callback, and the weak
        // pointer is tried again when the block runs, since the screen may have gone by then.
        platform::foundation::DispatchQueue::main().async([weak] {
          if (const auto self = weak.lock()) self->mode_.setValue(1);
        });
      })
      .doCompleted([weak] {
        platform::foundation::DispatchQueue::main().async([weak] {
          if (const auto self = weak.lock()) self->showProfileCreation();
        });
      });
}

// The profile screen closes the whole flow once it is saved; without one the flow closes now.
void SBAuthenticationViewModel::showProfileCreation() {
  // The callback is handed to the profile screen, which is then pushed onto this same manager, so
  // a strong pointer in it could keep the two alive through each other.
  const std::weak_ptr<SBViewManager> manager = viewManager();
  auto profile = SBProfileCreation::make([manager] {
    if (const auto viewManager = manager.lock()) viewManager->dismiss();
  });
  if (!profile) return viewManager()->dismiss();
  viewManager()->pushViewController(std::move(profile));
}

Command SBAuthenticationViewModel::forgotPasswordCommand() {
  if (!forgotPasswordCommand_) {
    const auto weak = std::weak_ptr<SBAuthenticationViewModel>(
        std::static_pointer_cast<SBAuthenticationViewModel>(shared_from_this()));
    forgotPasswordCommand_ = Command([weak](const QVariant&) {
      if (const auto self = weak.lock()) {
        // The reset screen gets the very same model object, so an address edited there is also
        // changed here.
        auto forgot = std::make_shared<SBForgotPasswordViewModel>(
            std::static_pointer_cast<SBAuthenticationModel>(self->model()), self->viewManager());
        // Closing the flow from the reset screen ends this screen's flow too.
        forgot->setDoneCommand(self->doneCommand());
        self->viewManager()->pushViewModel(std::move(forgot));
      }
      // The run ends as soon as the screen is pushed; what happens on that screen is not reported
      // through this command.
      return Signal::empty();
    });
  }
  return *forgotPasswordCommand_;
}

Command SBAuthenticationViewModel::termsOfServiceCommand() {
  if (!termsOfServiceCommand_) {
    const auto weak = std::weak_ptr<SBAuthenticationViewModel>(
        std::static_pointer_cast<SBAuthenticationViewModel>(shared_from_this()));
    termsOfServiceCommand_ = Command([weak](const QVariant&) {
      if (const auto self = weak.lock()) {
        // The link and title are looked up on every run of the command, not when the command is
        // first built.
        auto page = std::make_shared<SBWebContentViewModel>(
            std::make_shared<SBWebContentModel>(SBAccountLinks::termsOfService().toString(),
                                                sbAccountText("Terms of Service"), self->model()->sessionModel()),
            self->viewManager());
        page->setHideCloseButton(true);
        self->viewManager()->pushViewModel(std::move(page));
      }
      return Signal::empty();
    });
  }
  return *termsOfServiceCommand_;
}

Signal SBAuthenticationViewModel::canceled() {
  // Each run of the done command becomes an error, whatever that run itself would send. The reset
  // screen borrows this done command, so closing the flow from there counts as a cancel too.
  return doneCommand().executionSignals().flattenMap(
      [](const QVariant&) { return Signal::error(SBSessionError::userCanceledAction()); });
}

Signal SBAuthenticationViewModel::authenticated() {
  // Each run of the action arrives as a signal of its own; flattenMap opens it so that subscribers
  // get the values inside.
  const Signal attempts = actionCommand().executionSignals().flattenMap(
      [](const QVariant& execution) { return execution.value<Signal>(); });
  // Cancelling is merged into the same stream, so one subscription hears of a success, of a cancel
  // through the error, and of the screen's end through completion.
  return attempts.merge(canceled()).takeUntil(gone_.signal());
}
