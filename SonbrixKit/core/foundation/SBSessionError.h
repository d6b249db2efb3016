#pragma once

#include "SonbrixKit/core/foundation/SBErrorDomain.h"

// The domain of the session's own refusals: actions not possible in the current
// signed-in state, invalid input and cancellations.
class SBSessionError : public SBErrorDomain {
 public:
  enum Code : int {
    userCanceledActionCode = 1,
    accessTokenCode = 2,
    invalidSearchQueryCode = 3,
    noActiveSessionCode = 4,
    sessionCode = 5,
    authenticationCode = 6,
    shareCode = 7,
    actionNotPossibleCode = 8,
    notAnEmailCode = 9,
    alreadyLoggedInCode = 10,
    methodNotImplementedCode = 11,
  };

  static const SBSessionError& shared();

  QString domain() const override;
  QString genericDescription() const override;

  // The cancellation `wasCanceled` recognises: the user cancelled, nothing failed.
  static Error userCanceledAction();
  static Error accessTokenError();
  static Error accessTokenError(const Error& cause);
  static Error invalidSearchQuery();
  static Error noActiveSession();
  static Error sessionError(const Error& error);
  static Error authentication(const Error& error);
  static Error share(const Error& error);
  static Error actionNotPossible();
  static Error notAnEmail();
  static Error alreadyLoggedIn();
  static Error methodNotImplemented();

 private:
  SBSessionError() = default;
  // The generic description with `error`'s description as failure reason.
  static Error wrapping(int code, const Error& error);
};
