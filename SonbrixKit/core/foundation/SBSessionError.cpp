/*
 * Builds the errors of the session domain from one shared object. Each static builder passes its
 * code to helpers inherited from SBErrorDomain, some with a failure reason, a cause or a text.
 * Builders that take another error differ in what they keep of it: accessTokenError hands it over
 * as the cause, while sessionError, authentication and share go through wrapping(), which keeps
 * only its description.
 */
#include "SonbrixKit/core/foundation/SBSessionError.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"

const SBSessionError& SBSessionError::shared() {
  static const SBSessionError domain;
  return domain;
}

// Code that matches errors, such as SBSignalOperators::localizeError, compares this text and the
// code exactly, so changing either one stops such matches.
QString SBSessionError::domain() const { return QStringLiteral("com.sonbrix.core.SBSessionErrorDomain"); }

QString SBSessionError::genericDescription() const {
  return SBCoreKitConstants::localizedString(QStringLiteral("Unable to perform action"));
}

SBErrorDomain::Error SBSessionError::userCanceledAction() {
  return shared().errorWithErrorCodeFailureReason(userCanceledActionCode, QStringLiteral("The action was canceled"));
}

SBErrorDomain::Error SBSessionError::accessTokenError() { return shared().errorWithErrorCode(accessTokenCode); }

SBErrorDomain::Error SBSessionError::accessTokenError(const Error& cause) {
  return shared().errorWithErrorCodeCause(accessTokenCode, cause);
}

SBErrorDomain::Error SBSessionError::invalidSearchQuery() {
  return shared().errorWithErrorCode(invalidSearchQueryCode);
}

SBErrorDomain::Error SBSessionError::noActiveSession() {
  return shared().errorWithErrorCodeFailureReason(noActiveSessionCode, QStringLiteral("There was no active session"));
}

SBErrorDomain::Error SBSessionError::sessionError(const Error& error) { return wrapping(sessionCode, error); }

SBErrorDomain::Error SBSessionError::authentication(const Error& error) { return wrapping(authenticationCode, error); }

SBErrorDomain::Error SBSessionError::share(const Error& error) { return wrapping(shareCode, error); }

SBErrorDomain::Error SBSessionError::actionNotPossible() {
  return shared().errorWithErrorCodeFailureReason(actionNotPossibleCode, QStringLiteral("Action not possible"));
}

SBErrorDomain::Error SBSessionError::notAnEmail() {
  return shared().errorWithErrorCode(notAnEmailCode,
                                     SBCoreKitConstants::localizedString(QStringLiteral("Invalid Email")));
}

SBErrorDomain::Error SBSessionError::alreadyLoggedIn() { return shared().errorWithErrorCode(alreadyLoggedInCode); }

SBErrorDomain::Error SBSessionError::methodNotImplemented() {
  return shared().errorWithErrorCode(methodNotImplementedCode);
}

// For an error described as "Timed out", the result has the generic text as its description and
// "Timed out" as its reason; that error's own domain and code are not carried over.
SBErrorDomain::Error SBSessionError::wrapping(int code, const Error& error) {
  return shared().errorWithErrorCode(code, QVariantMap{{Error::descriptionKey, shared().genericDescription()},
                                                       {failureReasonKey, error.description()}});
}
