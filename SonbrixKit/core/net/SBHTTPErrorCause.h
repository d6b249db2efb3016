#pragma once

#include "platform/foundation/Error.h"
#include "platform/net/URLSession.h"

#include <optional>

// What the answer to a failed request says about the failure, as the cause of the
// service library's error. Error pages come from outside: any body gives a cause
// or none.
class SBHTTPErrorCause {
 public:
  // A data request: for a failed status, the service's JSON error with its "code",
  // under the domain of the answering URL, when the body is declared JSON (none for
  // another or an empty body); for a transfer that failed on its way, its own error.
  static std::optional<platform::foundation::Error> dataErrorCause(const platform::net::URLResult& result);
  // An upload: for a failed status, the status under "com.sonbrix" with the body's
  // JSON object, if any, as details; for a failed transfer, its own error.
  static platform::foundation::Error uploadErrorCause(const platform::net::URLResult& result);
};
