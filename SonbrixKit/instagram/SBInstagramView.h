#pragma once

#include "SonbrixKit/instagram/SBInstagram.h"
#include "SonbrixKit/social/screens/SBSocialApplication.h"

// Instagram's sign-in in the ui layer's web view, in its own blue flow over whatever
// the window shows. The flow appears as the authorize page starts loading; every
// address the page leads to is offered to the client first, and the first one it
// takes closes the flow. The close button fails with the cancel error. Its own web
// view keeps no cookies from one sign-in to the next.
class SBInstagramView : public SBSocialApplication, public SBInstagramWebSignIn {
 public:
  platform::reactive::Signal present(const QUrl& authorizePage,
                                     std::function<bool(const QUrl& address)> intercept) override;
};
