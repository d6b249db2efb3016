#pragma once

#include "platform/ui/controllers/NavigationController.h"

#include <memory>

// The studio's navigation stack: black opaque bars with bold white titles and a
// light status bar, which a screen may change through `setStyleToShow`.
class SBVocalyneMainNavigationController : public platform::ui::NavigationController {
 public:
  explicit SBVocalyneMainNavigationController(std::shared_ptr<platform::ui::ViewController> root);
  // The stack every entry into the studio starts from: the start menu at its root.
  static std::shared_ptr<SBVocalyneMainNavigationController> instantiateInitialViewController();

  platform::ui::StatusBarStyle styleToShow() const { return styleToShow_; }
  void setStyleToShow(platform::ui::StatusBarStyle style) { styleToShow_ = style; }
  platform::ui::StatusBarStyle preferredStatusBarStyle() const override { return styleToShow_; }
  void viewDidLoad() override;

 private:
  platform::ui::StatusBarStyle styleToShow_ = platform::ui::StatusBarStyle::LightContent;
};
