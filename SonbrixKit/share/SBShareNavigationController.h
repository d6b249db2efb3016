#pragma once

#include "platform/ui/controllers/NavigationController.h"

// The navigation stack of the library's modal share and sign-in flows: an opaque
// black bar with white bold titles and white buttons.
class SBShareNavigationController : public platform::ui::NavigationController {
 public:
  // Styled before any screen is pushed, so the bar's buttons take its colours.
  explicit SBShareNavigationController(std::shared_ptr<platform::ui::ViewController> root = {});

  platform::ui::StatusBarStyle preferredStatusBarStyle() const override {
    return platform::ui::StatusBarStyle::LightContent;
  }
};
