#pragma once

namespace platform::ui {
class ViewController;
}

// Told by the sign-in-before-share screen, once it has gone, that the user signed in
// or closed it without signing in. Main thread.
class SBAppLoginWithShareControllerDelegate {
 public:
  virtual ~SBAppLoginWithShareControllerDelegate() = default;
  virtual void sbAppLoginWithShareControllerDidLogin(platform::ui::ViewController& screen) = 0;
  virtual void sbAppLoginWithShareControllerDidClose(platform::ui::ViewController& /*screen*/) {}
};
