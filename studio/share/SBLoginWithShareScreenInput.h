#pragma once

#include "studio/share/SBAppLoginWithShareControllerDelegate.h"

#include <memory>

class SBVocalyneVideoView;

// What the editor and the share grid hand the sign-in-before-share screen: who hears
// of the sign-in and the grid composition view to render from, both held weakly.
class SBLoginWithShareScreenInput {
 public:
  virtual ~SBLoginWithShareScreenInput() = default;
  virtual void setLoginDelegate(std::weak_ptr<SBAppLoginWithShareControllerDelegate> delegate) = 0;
  virtual void setVocalyneVideoView(std::weak_ptr<SBVocalyneVideoView> view) = 0;
  // Hides the way to save without signing in; the share grid's sign-in asks only to sign in.
  virtual void setHideShareControl(bool hide) = 0;
};
