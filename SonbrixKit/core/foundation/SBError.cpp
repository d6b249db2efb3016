/*
 * Turns transport failures, HTTP statuses and parsing or file failures into errors of one domain,
 * built through the shared instance. A failed request enters at a serverError overload, which
 * picks the code and text and attaches any failure it was given as the cause. A 401 may also log
 * out the session registered through setSessionExpiry, and a 403 may carry the service's own
 * words, which refusalMessage later reads back. The registered session is the mutable state here,
 * guarded by a mutex.
 */
#include "SonbrixKit/core/foundation/SBError.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/net/URLError.h"

#include <mutex>

namespace {

// Marks an error whose description is the service's explanation of a refusal.
const QString refusalKey = QStringLiteral("SBServiceRefusal");

std::mutex sessionMutex;
// Held weakly so that registering a session does not keep it alive; once it is destroyed, a 401
// finds none.
std::weak_ptr<SBSessionExpiry> expiringSession;

// The returned pointer keeps the session alive after the lock is released, so its methods run
// without the mutex held and can call setSessionExpiry without deadlock.
std::shared_ptr<SBSessionExpiry> currentSession() {
  std::lock_guard lock(sessionMutex);
  return expiringSession.lock();
}

// On the main queue the logout finishes before the 401 error is returned; from elsewhere it is
// queued and may run later. The capture keeps the session alive until then.
void logoutOnMainQueue(const std::shared_ptr<SBSessionExpiry>& session) {
  auto& mainQueue = platform::foundation::DispatchQueue::main();
  if (mainQueue.isCurrent()) {
    session->logout();
  } else {
    mainQueue.async([session] { session->logout(); });
  }
}

}  // namespace

const SBError& SBError::shared() {
  static const SBError domain;
  return domain;
}

QString SBError::domain() const { return QStringLiteral("com.sonbrix.core.SBErrorDomain"); }

QString SBError::genericDescription() const {
  return SBCoreKitConstants::localizedString(QStringLiteral("Service currently unavailable"));
}

void SBError::setSessionExpiry(std::weak_ptr<SBSessionExpiry> session) {
  std::lock_guard lock(sessionMutex);
  expiringSession = std::move(session);
}

// Has no cause entry at all, unlike the overload taking an optional cause, which stores a
// placeholder text when that is empty.
SBErrorDomain::Error SBError::serverError() { return shared().errorWithErrorCode(serverCode); }

SBErrorDomain::Error SBError::serverError(const Error& transportError) {
  using platform::net::URLErrorCode;
  if (platform::net::isURLError(transportError, URLErrorCode::TimedOut)) return timedOut(transportError);
  if (platform::net::isURLError(transportError, URLErrorCode::DeadlinePassed)) return tookTooLong(transportError);
  if (platform::net::isURLError(transportError, URLErrorCode::BelowMinimumRate)) return tooSlow(transportError);
  return shared().errorWithErrorCodeCause(serverCode, transportError);
}

SBErrorDomain::Error SBError::serverError(const std::optional<Error>& cause, int statusCode,
                                          SBRequestCredentials credentials) {
  // Statuses not listed, such as 500, and 0 for no response, fall to serverCode with the generic
  // text.
  switch (statusCode) {
    case 400:
      return shared().errorWithErrorCodeCause(badRequestCode, cause);
    case 404:
      return shared().errorWithErrorCodeCause(notFoundCode, cause);
    case 416:
      return shared().errorWithErrorCodeCause(rangeNotSatisfiableCode, cause);
    case 419:
      return shared().errorWithErrorCodeCause(authenticationTimeoutCode, cause);
    case 429:
      return shared().errorWithErrorCodeCause(tooManyRequestsCode, cause);
    case 409:
      return shared().errorWithErrorCode(
          conflictCode,
          SBCoreKitConstants::localizedString(QStringLiteral("This email is already registered, please login")), cause);
    case 401:
      return unauthorized(cause, credentials);
    case 403:
      return forbidden(cause);
    default:
      return shared().errorWithErrorCodeCause(serverCode, cause);
  }
}

SBErrorDomain::Error SBError::unauthorized(const std::optional<Error>& cause, SBRequestCredentials credentials) {
  // Logging out needs all three: the request carried the user's token, a session is registered,
  // and it has a current user. Otherwise the text speaks of wrong credentials, but the code is
  // unauthorizedCode either way.
  const auto session = credentials == SBRequestCredentials::userToken ? currentSession() : nullptr;
  const bool expired = session && session->hasCurrentUser();
  if (expired) logoutOnMainQueue(session);
  const QString text = expired ? QStringLiteral("Your session expired, please login again")
                               : QStringLiteral("Username or password is incorrect, please try again");
  return shared().errorWithErrorCode(unauthorizedCode, SBCoreKitConstants::localizedString(text), cause);
}

SBErrorDomain::Error SBError::forbidden(const std::optional<Error>& cause) {
  // A missing cause, a missing message and a blank one all become an empty string here, and so a
  // plain server error.
  const QString message = cause ? cause->userInfo.value(QStringLiteral("message")).toString().trimmed() : QString();
  if (message.isEmpty()) return shared().errorWithErrorCodeCause(serverCode, cause);
  Error refusal = shared().errorWithErrorCode(serverCode, message, cause);
  // The code is the same serverCode as for other failures, so this mark is what lets
  // refusalMessage tell a refusal apart.
  refusal.userInfo.insert(refusalKey, true);
  return refusal;
}

std::optional<QString> SBError::refusalMessage(const Error& error) {
  if (error.domain != shared().domain() || !error.userInfo.value(refusalKey).toBool()) return std::nullopt;
  return error.description();
}

SBErrorDomain::Error SBError::timedOut(const Error& cause) {
  return shared().errorWithErrorCode(
      timedOutCode, SBCoreKitConstants::localizedString(QStringLiteral("The service did not answer")), cause);
}

SBErrorDomain::Error SBError::tookTooLong(const Error& cause) {
  return shared().errorWithErrorCode(
      tookTooLongCode, SBCoreKitConstants::localizedString(QStringLiteral("The transfer took too long")), cause);
}

SBErrorDomain::Error SBError::tooSlow(const Error& cause) {
  return shared().errorWithErrorCode(
      tooSlowCode, SBCoreKitConstants::localizedString(QStringLiteral("The connection is too slow")), cause);
}

SBErrorDomain::Error SBError::parsingError() { return shared().errorWithErrorCode(parsingCode); }

SBErrorDomain::Error SBError::parsingError(const Error& cause) {
  return shared().errorWithErrorCodeCause(parsingCode, cause);
}

// The text becomes the failure reason; the description stays the generic one.
SBErrorDomain::Error SBError::couldNotCreateFile() {
  return shared().errorWithErrorCodeFailureReason(couldNotCreateFileCode,
                                                  QStringLiteral("Could not create temporary file"));
}

SBErrorDomain::Error SBError::mediaNotAvailable() {
  return shared().errorWithErrorCodeFailureReason(mediaNotAvailableCode, QStringLiteral("Could not find the media"));
}

SBErrorDomain::Error SBError::mapperError() { return shared().errorWithErrorCode(mapperCode); }
