/*
 * Builds error values and recognises a cancelled session. The shorter builders fill in a
 * description, cause or reason and hand over to the overload taking a details map, which stamps
 * the domain. Since domain() and genericDescription() are virtual, a builder called on SBError's
 * instance uses SBError's domain and generic text.
 */
#include "SonbrixKit/core/foundation/SBErrorDomain.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"

namespace {
const QString sessionErrorDomain = QStringLiteral("com.sonbrix.core.SBSessionErrorDomain");
constexpr int sessionCanceledCode = 1;
// The spelling is what callers of the library have always read.
const QString unknownCause = QStringLiteral("unkown cause");

// The cause entry holds either an Error or plain text, so a reader must check its type before
// converting it.
QVariant causeValue(const std::optional<platform::foundation::Error>& cause) {
  return cause ? QVariant::fromValue(*cause) : QVariant(unknownCause);
}
}  // namespace

const SBErrorDomain& SBErrorDomain::root() {
  static const SBErrorDomain domain;
  return domain;
}

QString SBErrorDomain::domain() const { return QStringLiteral("com.sonbrix"); }

QString SBErrorDomain::genericDescription() const {
  return SBCoreKitConstants::localizedString(QStringLiteral("An error occured"));
}

SBErrorDomain::Error SBErrorDomain::errorWithErrorCode(int code, const QVariantMap& userInfo) const {
  return {domain(), code, userInfo};
}

SBErrorDomain::Error SBErrorDomain::errorWithErrorCode(int code) const {
  return errorWithErrorCode(code, genericDescription());
}

SBErrorDomain::Error SBErrorDomain::errorWithErrorCode(int code, const QString& message) const {
  return errorWithErrorCode(code, QVariantMap{{Error::descriptionKey, message}});
}

SBErrorDomain::Error SBErrorDomain::errorWithErrorCodeCause(int code, const std::optional<Error>& cause) const {
  return errorWithErrorCode(code, genericDescription(), cause);
}

SBErrorDomain::Error SBErrorDomain::errorWithErrorCode(int code, const QString& message,
                                                       const std::optional<Error>& cause) const {
  return errorWithErrorCode(code, QVariantMap{{Error::descriptionKey, message}, {causeKey, causeValue(cause)}});
}

// The reason is looked up in the strings table here, whereas the message overloads store their
// text unchanged and leave localising to the caller.
SBErrorDomain::Error SBErrorDomain::errorWithErrorCodeFailureReason(int code, const QString& failureReason) const {
  return errorWithErrorCode(code, QVariantMap{{Error::descriptionKey, genericDescription()},
                                              {failureReasonKey, SBCoreKitConstants::localizedString(failureReason)}});
}

SBErrorDomain::Error SBErrorDomain::message(const QString& title, const QString& recoveryMessage) const {
  return errorWithErrorCode(messageCode,
                            QVariantMap{{Error::descriptionKey, title}, {recoverySuggestionKey, recoveryMessage}});
}

SBErrorDomain::Error SBErrorDomain::errorFromErrorWithLocalizedDescription(const Error& error,
                                                                           const QString& description) {
  // Works on a copy, so the other details, such as the cause, carry over and the argument is
  // unchanged.
  Error copy = error;
  copy.userInfo.insert(Error::descriptionKey, description);
  return copy;
}

bool SBErrorDomain::wasCanceled(const Error& error) {
  // The code alone is not enough: 1 is also SBError::serverCode, so the domain must match too.
  return error.domain == sessionErrorDomain && error.code == sessionCanceledCode;
}
