/*
 * Answers the form's questions from the mode and the typed values alone, without touching any
 * view. `change`, `clear` and `pickBirthday` write the values, and `submission` reads them
 * together to say what a press of the button means. `didCheckEmail_` ties e-mail editing to the
 * typo suggestion, so the same address isn't questioned repeatedly.
 */
#include "SonbrixKit/account/SBUserSignInForm.h"

#include "SonbrixKit/account/SBEmailTypos.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"

// Adds up to nine rows for SignUp (the birthday counts two), six for SignIn and four for Reset,
// which keeps the e-mail, the button, the way back and the terms link.
int SBUserSignInForm::rowsIn(Mode mode, int section) {
  const bool signUp = mode == Mode::SignUp;
  switch (section) {
    case ModeBar:
    case PasswordField:
      return mode == Mode::Reset ? 0 : 1;
    case EmailField:
    case Submit:
    case TermsLink:
      return 1;
    case UsernameField:
    case TermsAgree:
      return signUp ? 1 : 0;
    case Birthday:
      return signUp ? 2 : 0;
    case ForgotLink:
      return mode == Mode::SignIn ? 1 : 0;
    case BackLink:
      return mode == Mode::Reset ? 1 : 0;
    default:
      return 0;
  }
}

std::optional<QString> SBUserSignInForm::checkEmailRegistration(const QString& email) {
  return sbSuggestedEmail(email);
}

// Takes the difference of the years, then one off if this year's birthday is still ahead. Born on
// 15 June sixteen years ago, a person counts 15 on 14 June and 16 from the 15th. A birthday in a
// later year gives a negative count.
int SBUserSignInForm::wholeYearsBetween(const QDate& birthday, const QDate& today) {
  int years = today.year() - birthday.year();
  if (today.month() < birthday.month() || (today.month() == birthday.month() && today.day() < birthday.day())) --years;
  return years;
}

bool SBUserSignInForm::setMode(Mode mode) {
  if (mode == mode_) return false;
  mode_ = mode;
  return true;
}

bool SBUserSignInForm::change(int section, const QString& replacement, const QString& newText) {
  switch (section) {
    case UsernameField:
      // Only the inserted text is searched, as earlier text went through the same test.
      if (replacement.contains(QLatin1Char('@')) || replacement.contains(QLatin1Char('#'))) return false;
      // Exactly 32 is accepted and 33 refused; QString counts UTF-16 units, so a character outside
      // the basic plane uses two.
      if (newText.size() > usernameLimit) return false;
      username_ = newText;
      return true;
    case EmailField:
      email_ = newText;
      if (newText.isEmpty()) didCheckEmail_ = false;
      return true;
    case PasswordField:
      password_ = newText;
      return true;
    default:
      return true;
  }
}

void SBUserSignInForm::clear(int section) {
  switch (section) {
    case UsernameField:
      username_.clear();
      break;
    case EmailField:
      email_.clear();
      didCheckEmail_ = false;
      break;
    case PasswordField:
      password_.clear();
      break;
    default:
      break;
  }
}

std::optional<QString> SBUserSignInForm::suggestionAtEndOfEmailEditing() {
  if (didCheckEmail_) return std::nullopt;
  auto suggestion = checkEmailRegistration(email_);
  // The flag is set only when there was something to suggest; an address that passed is looked at
  // again when editing next ends.
  if (suggestion) didCheckEmail_ = true;
  return suggestion;
}

bool SBUserSignInForm::pickBirthday(const QDate& picked, const QDate& today) {
  // Exactly 16 years is accepted. A refusal also drops an earlier valid birthday, so a sign-up
  // can't be submitted until another date is picked.
  if (wholeYearsBetween(picked, today) < minimumAge) {
    birthday_.reset();
    return false;
  }
  birthday_ = picked;
  return true;
}

SBUserSignInForm::Submission SBUserSignInForm::submission() const {
  switch (mode_) {
    case Mode::SignUp:
      // Missing values come before the terms: the person is asked to agree only once everything
      // else is filled in.
      if (email_.isEmpty() || password_.isEmpty() || username_.isEmpty() || !birthday_) return Submission::None;
      return didAgreeToTerms_ ? Submission::Register : Submission::AskToAgree;
    case Mode::SignIn:
      return email_.isEmpty() || password_.isEmpty() ? Submission::None : Submission::SignIn;
    case Mode::Reset:
      return Submission::Reset;
  }
  return Submission::None;
}

QString SBUserSignInForm::submitTitle() const {
  switch (mode_) {
    case Mode::SignUp:
      return SBCoreKitConstants::localizedString(QStringLiteral("Sign Up"));
    case Mode::SignIn:
      return SBCoreKitConstants::localizedString(QStringLiteral("Sign In"));
    case Mode::Reset:
      break;
  }
  return SBCoreKitConstants::localizedString(QStringLiteral("Send"));
}

QString SBUserSignInForm::termsLinkTitle() const {
  const QString key = mode_ == Mode::SignUp ? QStringLiteral("By signing up, you agree to our Terms of Service")
                                            : QStringLiteral("Terms of Service");
  return SBCoreKitConstants::localizedString(key);
}
