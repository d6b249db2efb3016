#pragma once

#include "platform/ui/controllers/NavigationController.h"

// The navigation controller that wraps every music picker and the song preview
// screen when they are presented: a light status bar.
class SBMusicNavigationController : public platform::ui::NavigationController {
 public:
  using NavigationController::NavigationController;

  platform::ui::StatusBarStyle preferredStatusBarStyle() const override {
    return platform::ui::StatusBarStyle::LightContent;
  }
};
