#pragma once

// What the error builders need of the session when the service answers 401: whether
// a user is signed in, and ending that sign-in. The session installs itself with
// `SBError::setSessionExpiry`.
class SBSessionExpiry {
 public:
  virtual ~SBSessionExpiry() = default;
  // Called on any thread (the HTTP client's callback queue among them).
  virtual bool hasCurrentUser() const = 0;
  // Called on the main thread only.
  virtual void logout() = 0;
};
