#pragma once

#include "platform/reactive/Signal.h"

#include <memory>

namespace platform::ui {
class ViewController;
}

// Signs a user in to the service for a share: the part of the login dialog the share
// dialog needs. Main thread.
class SBShareSignIn {
 public:
  virtual ~SBShareSignIn() = default;
  // Sends the signed-in user and completes; when no registered user is signed in it
  // first presents the sign-in screen from `presenter`. Fails when sign-in fails or
  // is closed.
  virtual platform::reactive::Signal authenticateWithSonbrix(
      const std::shared_ptr<platform::ui::ViewController>& presenter) = 0;
};
