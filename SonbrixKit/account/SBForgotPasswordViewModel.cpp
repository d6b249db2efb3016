/*
 * Lets the user request a password reset using the address held in the shared authentication
 * model. Reads and edits go straight to that model, and the command checks and sends from it, so
 * no second copy of the address is kept here.
 */
#include "SonbrixKit/account/SBForgotPasswordViewModel.h"

#include "SonbrixKit/account/SBAuthenticationModel.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"

using platform::reactive::Command;
using platform::reactive::Signal;

SBForgotPasswordViewModel::SBForgotPasswordViewModel(std::shared_ptr<SBAuthenticationModel> model,
                                                     std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(std::move(model), std::move(viewManager)) {}

SBAuthenticationModel& SBForgotPasswordViewModel::authentication() const {
  return static_cast<SBAuthenticationModel&>(*model());
}

QString SBForgotPasswordViewModel::email() const { return authentication().email().get<QString>(); }
// Writes to the shared model, so the sign-in screen's address changes with it.
void SBForgotPasswordViewModel::setEmail(const QString& email) { authentication().email().setValue(email); }

Command SBForgotPasswordViewModel::forgotPasswordCommand() {
  if (!forgotPasswordCommand_) {
    // The blocks capture the model weakly and not this object, so the model is not kept alive by
    // them.
    const auto model = std::static_pointer_cast<SBAuthenticationModel>(this->model());
    const std::weak_ptr<SBAuthenticationModel> weak = model;
    // The address sent is ignored; the model's own validEmail decides, the same test the sign-in
    // action uses.
    const Signal valid = model->email().signal().map([weak](const QVariant&) {
      const auto fields = weak.lock();
      return QVariant(fields && fields->validEmail());
    });
    forgotPasswordCommand_ = Command(
        [weak](const QVariant&) {
          const auto fields = weak.lock();
          return fields ? fields->forgotPassword() : Signal::empty();
        },
        valid);
  }
  return *forgotPasswordCommand_;
}

QString SBForgotPasswordViewModel::successTitle() const {
  return SBCoreKitConstants::localizedString(QStringLiteral("Password Reset"));
}

QString SBForgotPasswordViewModel::successMessage() const {
  return SBCoreKitConstants::localizedString(
      QStringLiteral("Please check your email and follow the instructions to reset your password"));
}
