#pragma once

#include "SonbrixKit/social/models/SBBaseModel.h"
#include "platform/reactive/ObservableProperty.h"
#include "platform/reactive/Signal.h"

#include <QString>

// The fields of the authentication screen, whether each is acceptable, and the
// session's account operations over them. The fields are observable so that the
// screen and the view models above follow every change. Main thread only.
class SBAuthenticationModel : public SBBaseModel {
 public:
  static constexpr int usernameLimit = 32;

  explicit SBAuthenticationModel(std::shared_ptr<SBSessionModel> sessionModel);

  static bool isValidEmail(const QString& text);

  // QString values; the birthday a QDate (invalid when none); the terms a bool.
  platform::reactive::ObservableProperty& email() { return email_; }
  platform::reactive::ObservableProperty& password() { return password_; }
  platform::reactive::ObservableProperty& username() { return username_; }
  platform::reactive::ObservableProperty& userBirthday() { return userBirthday_; }
  platform::reactive::ObservableProperty& agreeToTerms() { return agreeToTerms_; }

  bool validEmail() const;
  bool validPassword() const;
  bool validUsername() const;
  bool validBirthday() const;
  bool validAgreeToTerms() const;
  // Any change of any field, as a value without meaning.
  platform::reactive::Signal fieldChanges() const;

  // Cold signals of the session's account operations with the fields' values.
  platform::reactive::Signal login() const;
  platform::reactive::Signal registerUser() const;
  platform::reactive::Signal forgotPassword() const;

 private:
  platform::reactive::ObservableProperty email_{QString()};
  platform::reactive::ObservableProperty password_{QString()};
  platform::reactive::ObservableProperty username_{QString()};
  platform::reactive::ObservableProperty userBirthday_{QDate()};
  platform::reactive::ObservableProperty agreeToTerms_{false};
};
