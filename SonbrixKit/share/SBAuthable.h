#pragma once

#include "SonbrixKit/core/records/SBSocialNetworkUser.h"
#include "platform/reactive/Signal.h"

#include <memory>
#include <optional>

namespace platform::ui {
class ViewController;
}

// Anything that can name the public face of an outside-network account.
class SBFeatureable {
 public:
  virtual ~SBFeatureable() = default;
  // None when nobody is signed in.
  virtual std::optional<SBSocialNetworkUser> socialNetworkUser() const { return std::nullopt; }
};

// A client of an outside network that signs an account in and out.
class SBAuthable : public SBFeatureable {
 public:
  // Presents the network's sign-in on `presenter` when needed; sends one
  // SBAuthenticated (as a QVariant of it) and completes, or fails.
  virtual platform::reactive::Signal authenticateUser(
      const std::shared_ptr<platform::ui::ViewController>& presenter) = 0;
  // Whether a credential is held.
  virtual bool sessionIsOpen() const = 0;
  // Forgets the signed-in account and its credential.
  virtual void logout() = 0;
};
