#pragma once

namespace platform::ui {
class ViewController;
}

// Told by the share-destination grid that the user signed in from the sign-in
// screen the grid opened. Main thread.
class SBAppPostOptionsShareControllerDelegate {
 public:
  virtual ~SBAppPostOptionsShareControllerDelegate() = default;
  virtual void sbAppPostOptionsShareControllerDidLoginToSonbrix(platform::ui::ViewController&) {}
};
