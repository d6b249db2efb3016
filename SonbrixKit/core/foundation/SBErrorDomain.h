#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// Builds the service library's errors. Each error domain of the library derives from
// this class and names only its domain and its generic message; every builder uses
// the receiver's. Builders hold no state and may run on any thread.
class SBErrorDomain {
 public:
  using Error = platform::foundation::Error;

  static inline const QString causeKey = QStringLiteral("cause");
  static inline const QString failureReasonKey = QStringLiteral("NSLocalizedFailureReason");
  static inline const QString recoverySuggestionKey = QStringLiteral("NSLocalizedRecoverySuggestion");
  // Carries a title and a message for the user rather than a failure.
  static constexpr int messageCode = -14141;

  // The root domain, "com.sonbrix".
  static const SBErrorDomain& root();

  virtual ~SBErrorDomain() = default;

  virtual QString domain() const;
  // The localised text shown when a builder is given no message of its own.
  virtual QString genericDescription() const;

  Error errorWithErrorCode(int code, const QVariantMap& userInfo) const;
  Error errorWithErrorCode(int code) const;
  // `message` is stored as given, not looked up.
  Error errorWithErrorCode(int code, const QString& message) const;
  // Without a cause, "cause" holds the text "unkown cause".
  Error errorWithErrorCodeCause(int code, const std::optional<Error>& cause) const;
  Error errorWithErrorCode(int code, const QString& message, const std::optional<Error>& cause) const;
  Error errorWithErrorCodeFailureReason(int code, const QString& failureReason) const;
  // A title (the description) and a message (the recovery suggestion) for the user.
  Error message(const QString& title, const QString& recoveryMessage) const;

  // The same domain, code and details with only the description replaced.
  static Error errorFromErrorWithLocalizedDescription(const Error& error, const QString& description);
  // True for the session's cancellation error: the user cancelled, nothing failed.
  static bool wasCanceled(const Error& error);

 protected:
  SBErrorDomain() = default;
};
