#pragma once

#include <QDate>
#include <QString>

#include <optional>

// What the sign-in form holds and decides, apart from its screen: the mode, the
// typed values (kept across mode changes), which rows each mode shows, what a typed
// change is allowed to do, the birthday's minimum age and what a submit asks of the
// session. Main thread only.
class SBUserSignInForm {
 public:
  enum class Mode { SignUp = 0, SignIn = 1, Reset = 2 };
  // One row each, except the birthday section's two.
  enum Section {
    ModeBar = 0,
    EmailField = 1,
    PasswordField = 2,
    UsernameField = 3,
    Birthday = 4,
    TermsAgree = 5,
    Submit = 6,
    ForgotLink = 7,
    BackLink = 8,
    TermsLink = 9,
    SectionCount = 10,
  };
  enum class Submission { None, Register, SignIn, Reset, AskToAgree };

  static constexpr int minimumAge = 16;
  static constexpr int usernameLimit = 32;

  static int rowsIn(Mode mode, int section);
  // The suggested address for a mistyped mail domain, or none.
  static std::optional<QString> checkEmailRegistration(const QString& email);
  // Whole calendar years from `birthday` to `today`.
  static int wholeYearsBetween(const QDate& birthday, const QDate& today);

  Mode mode() const { return mode_; }
  // False when the form is already in `mode`.
  bool setMode(Mode mode);

  const QString& email() const { return email_; }
  const QString& password() const { return password_; }
  const QString& username() const { return username_; }
  const std::optional<QDate>& birthday() const { return birthday_; }
  bool didAgreeToTerms() const { return didAgreeToTerms_; }
  void setDidAgreeToTerms(bool agreed) { didAgreeToTerms_ = agreed; }

  // A typed change of the field of `section` to `newText`; answers whether the field
  // takes it. A user name refuses a change that brings in "@" or "#" (a paste
  // containing one is refused whole) or grows past the limit.
  bool change(int section, const QString& replacement, const QString& newText);
  // The field's clear button.
  void clear(int section);

  // When editing of the e-mail ends: the suggestion to offer, at most once until
  // the address is emptied.
  std::optional<QString> suggestionAtEndOfEmailEditing();
  void acceptSuggestion(const QString& email) { email_ = email; }

  // The picked date becomes the birthday when it lies at least the minimum age back;
  // otherwise the birthday is cleared. Answers whether it was accepted.
  bool pickBirthday(const QDate& picked, const QDate& today);

  Submission submission() const;
  QString submitTitle() const;
  QString termsLinkTitle() const;

 private:
  Mode mode_ = Mode::SignUp;
  QString email_;
  QString password_;
  QString username_;
  std::optional<QDate> birthday_;
  bool didAgreeToTerms_ = false;
  bool didCheckEmail_ = false;
};
