#pragma once

#include "SonbrixKit/core/foundation/SBErrorDomain.h"
#include "SonbrixKit/core/foundation/SBSessionExpiry.h"

#include <memory>

// Whether a failed request carried the signed-in user's token. Only then does a 401
// mean that the user's session expired; a 401 to a sign-in or register request, or
// to a request without the token, means the credentials were wrong.
enum class SBRequestCredentials { userToken, withoutUserToken };

// The domain of transport, protocol and parsing failures of the service library.
class SBError : public SBErrorDomain {
 public:
  enum Code : int {
    serverCode = 1,
    notFoundCode = 2,
    badRequestCode = 3,
    rangeNotSatisfiableCode = 4,
    parsingCode = 5,
    couldNotCreateFileCode = 6,
    mediaNotAvailableCode = 7,
    timedOutCode = 8,
    conflictCode = 9,
    unauthorizedCode = 10,
    tooManyRequestsCode = 11,
    analyticsRefusedCode = 12,
    mapperCode = 13,
    tookTooLongCode = 14,
    tooSlowCode = 15,
    authenticationTimeoutCode = 419,
  };

  static const SBError& shared();

  QString domain() const override;
  QString genericDescription() const override;

  static Error serverError();
  // A transport failure with the failure as cause: a time-out as its kind (codes 8, 14
  // and 15), anything else code 1.
  static Error serverError(const Error& transportError);
  // An HTTP status (0 without a response) as an error of this domain. A 401 to a
  // request that carried the user's token ends a signed-in session, on the main queue.
  static Error serverError(const std::optional<Error>& cause, int statusCode, SBRequestCredentials credentials);
  // The service's own words when it refused a request and said why (a 403 whose body
  // carries a "message"): a person is told them as they are, and nothing to try again.
  // None for any other failure.
  static std::optional<QString> refusalMessage(const Error& error);
  // Code 8, "The service did not answer": no byte moved for the idle time.
  static Error timedOut(const Error& cause);
  // Code 14, "The transfer took too long": bytes kept moving, but past the deadline.
  static Error tookTooLong(const Error& cause);
  // Code 15, "The connection is too slow": bytes kept moving, but below the floor rate.
  static Error tooSlow(const Error& cause);
  static Error parsingError();
  static Error parsingError(const Error& cause);
  static Error couldNotCreateFile();
  static Error mediaNotAvailable();
  static Error mapperError();

  // The session the 401 answer ends; the session installs itself, and null removes it.
  static void setSessionExpiry(std::weak_ptr<SBSessionExpiry> session);

 private:
  SBError() = default;
  static Error unauthorized(const std::optional<Error>& cause, SBRequestCredentials credentials);
  static Error forbidden(const std::optional<Error>& cause);
};
