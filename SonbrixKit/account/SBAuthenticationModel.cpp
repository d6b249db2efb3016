/*
 * Judges the authentication fields and passes them to the session. The account operations read the
 * fields when they are called, not when their signal is subscribed to, so ask for the signal after
 * the last edit. None of them checks the fields first; that is left to the caller.
 */
#include "SonbrixKit/account/SBAuthenticationModel.h"

#include "SonbrixKit/core/session/SBSession.h"

#include <QDate>

using platform::reactive::Signal;

SBAuthenticationModel::SBAuthenticationModel(std::shared_ptr<SBSessionModel> sessionModel)
    : SBBaseModel(std::move(sessionModel)) {}

bool SBAuthenticationModel::isValidEmail(const QString& text) { return SBSession::isValidEmail(text); }

bool SBAuthenticationModel::validEmail() const { return isValidEmail(email_.get<QString>()); }
bool SBAuthenticationModel::validPassword() const { return !password_.get<QString>().isEmpty(); }
bool SBAuthenticationModel::validUsername() const {
  const qsizetype length = username_.get<QString>().size();
  // Counts UTF-16 units: 32 plain letters pass, 33 fail, and a character outside the basic plane
  // counts as two.
  return length >= 1 && length <= usernameLimit;
}
bool SBAuthenticationModel::validBirthday() const { return userBirthday_.get<QDate>().isValid(); }
bool SBAuthenticationModel::validAgreeToTerms() const { return agreeToTerms_.get<bool>(); }

Signal SBAuthenticationModel::fieldChanges() const {
  return Signal::merge(
      {email_.changes(), password_.changes(), username_.changes(), userBirthday_.changes(), agreeToTerms_.changes()});
}

Signal SBAuthenticationModel::login() const {
  return session()->loginWithEmail(email_.get<QString>(), password_.get<QString>());
}

Signal SBAuthenticationModel::registerUser() const {
  const QDate birthday = userBirthday_.get<QDate>();
  // An invalid date is sent as no birthday at all.
  return session()->registerWithEmail(email_.get<QString>(), password_.get<QString>(), username_.get<QString>(),
                                      birthday.isValid() ? std::optional<QDate>(birthday) : std::nullopt);
}

Signal SBAuthenticationModel::forgotPassword() const {
  return session()->forgotPasswordForEmail(email_.get<QString>());
}
