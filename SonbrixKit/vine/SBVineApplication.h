#pragma once

#include "SonbrixKit/social/screens/SBSocialApplication.h"
#include "SonbrixKit/vine/SBVineSession.h"

#include <memory>

// Presents Vine's sign-in screen in its own green flow over whatever the window
// shows, and closes it on the first successful sign-in or on the close button.
class SBVineApplication : public SBSocialApplication, public SBVineSignInPresenter {
 public:
  explicit SBVineApplication(std::weak_ptr<SBVineSession> session) : session_(std::move(session)) {}

  // Sends the std::shared_ptr<SBVineUser> signed in, or fails with the cancel error.
  platform::reactive::Signal presentSignIn() override;

 private:
  std::weak_ptr<SBVineSession> session_;
};
