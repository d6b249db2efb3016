#pragma once

#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"
#include "platform/reactive/Command.h"

class SBAuthenticationModel;

// The forgotten-password screen over the authentication screen's fields, so the
// address typed there is already filled in. Its done closes the whole modal flow.
class SBForgotPasswordViewModel : public SBNavigateableBaseViewModel {
 public:
  SBForgotPasswordViewModel(std::shared_ptr<SBAuthenticationModel> model, std::shared_ptr<SBViewManager> viewManager);

  QString email() const;
  void setEmail(const QString& email);
  // Enabled while the address is acceptable; asks the service for a reset e-mail.
  platform::reactive::Command forgotPasswordCommand();
  QString successTitle() const;
  QString successMessage() const;

 private:
  SBAuthenticationModel& authentication() const;

  std::optional<platform::reactive::Command> forgotPasswordCommand_;
};
