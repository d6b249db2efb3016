#pragma once

#include "platform/ui/controls/TabBarItem.h"

#include <memory>
#include <vector>

class SBSessionModel;
namespace platform::ui {
class ViewController;
}

// The five children of the social root and their tab items, in tab order; in single-app
// mode the third tab lists the partner apps instead of handing over to the studio. Each tab
// with a screen gets its own view manager, registered in `sessionModel`. With no
// service configured every tab with a screen says it cannot reach the service.
struct SBSonbrixTabs {
  std::vector<std::shared_ptr<platform::ui::ViewController>> controllers;
  std::vector<platform::ui::TabBarItem> items;

  static SBSonbrixTabs make(const std::shared_ptr<SBSessionModel>& sessionModel);
  // The make tab's picture: the app's icon (or the library's own) in a rounded square
  // fitted to the tab bar.
  static QImage makeTabImage(double barHeight);
};
