#pragma once

#include "studio/share/SBAppLoginWithShareControllerDelegate.h"

#include <memory>

class SBVocalyneVideoView;

// What the editor hands the sign-in-before-share screen: who hears of the sign-in
// and the grid composition view to render from, both held weakly.
class SBLoginWithShareScreenInput {
 public:
  virtual ~SBLoginWithShareScreenInput() = default;
  virtual void setLoginDelegate(std::weak_ptr<SBAppLoginWithShareControllerDelegate> delegate) = 0;
  virtual void setVocalyneVideoView(std::weak_ptr<SBVocalyneVideoView> view) = 0;
};
