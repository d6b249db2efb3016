#pragma once

namespace platform::ui {
class ViewController;
}

// Told by the sign-in-before-share screen that the user signed in. Main thread.
class SBAppLoginWithShareControllerDelegate {
 public:
  virtual ~SBAppLoginWithShareControllerDelegate() = default;
  virtual void sbAppLoginWithShareControllerDidLogin(platform::ui::ViewController& screen) = 0;
};
