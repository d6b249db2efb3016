#pragma once

#include "platform/ui/controllers/NavigationController.h"

// The navigation stack of every social screen: an opaque white bar with dark bold
// titles. On a phone the visible library screen decides the orientations.
class SBFeedNavigationController : public platform::ui::NavigationController {
 public:
  // Styled before any screen is pushed, so the bar's buttons take its colours.
  explicit SBFeedNavigationController(std::shared_ptr<platform::ui::ViewController> root = {});

  unsigned supportedInterfaceOrientations() const override;
  platform::ui::StatusBarStyle preferredStatusBarStyle() const override;
};
