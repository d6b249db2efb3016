#pragma once

#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"
#include "platform/reactive/Command.h"
#include "platform/reactive/ObservableProperty.h"
#include "platform/reactive/Subject.h"

class SBAuthenticationModel;

// The sign-up and sign-in screen that social actions raise when they need a
// registered user. The mode is 0 (sign up) or 1 (sign in); a user who signed in on
// this device before starts in sign-in mode with that address. `authenticated`
// sends the session's access-token record after each successful sign-in or sign-up
// and fails with the user-cancelled error whenever the flow is closed without one
// (also after a password reset). It completes when the view model goes away with its
// screen, so an action waiting on it ends however the screen was closed.
class SBAuthenticationViewModel : public SBNavigateableBaseViewModel {
 public:
  SBAuthenticationViewModel(std::shared_ptr<SBAuthenticationModel> model, std::shared_ptr<SBViewManager> viewManager);
  ~SBAuthenticationViewModel() override;

  SBAuthenticationModel& authentication() const;
  // An int: 0 sign up, 1 sign in.
  platform::reactive::ObservableProperty& mode() { return mode_; }
  void changeMode();
  QString actionLabel() const;
  QString emailPlaceholder() const;
  QString passwordPlaceholder() const;
  QString usernamePlaceholder() const;
  QString sonbrixDescription() const;

  // Enabled while every field of the current mode is acceptable.
  platform::reactive::Command actionCommand();
  // Pushes the forgotten-password screen over the same fields.
  platform::reactive::Command forgotPasswordCommand();
  // Pushes the terms-of-service page.
  platform::reactive::Command termsOfServiceCommand();
  bool actionEnabled() const;

  platform::reactive::Signal authenticated();
  platform::reactive::Signal canceled();

 private:
  platform::reactive::Signal runAction();
  void showProfileCreation();

  platform::reactive::ObservableProperty mode_{0};
  platform::reactive::Subject gone_;
  std::optional<platform::reactive::Command> actionCommand_;
  std::optional<platform::reactive::Command> forgotPasswordCommand_;
  std::optional<platform::reactive::Command> termsOfServiceCommand_;
};
