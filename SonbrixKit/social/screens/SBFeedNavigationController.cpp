/*
 * Styles the bar once, in the constructor, then answers orientation and status bar queries from
 * the visible screen and from the bar's current style.
 */
#include "SonbrixKit/social/screens/SBFeedNavigationController.h"

#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/DeviceScreen.h"

using namespace platform::ui;

SBFeedNavigationController::SBFeedNavigationController(std::shared_ptr<ViewController> root) {
  NavigationBar& bar = navigationBar();
  bar.style().barTintColor = Qt::white;
  bar.style().tintColor = sbFeedVeryDarkTextColor();
  bar.style().translucent = false;
  bar.setTitleTextAttributes(boldSBFeedFontWithSize(17), sbFeedVeryDarkTextColor());
  bar.applyStyle();
  if (root) setViewControllers({std::move(root)}, false);
}

unsigned SBFeedNavigationController::supportedInterfaceOrientations() const {
  const auto* screen = dynamic_cast<const SBBaseViewController*>(visibleViewController());
  // The cast gives null for a foreign screen and for an empty stack; both, like any pad, get the
  // base class's orientations.
  if (!screen || DeviceScreen::main().padIdiom) return NavigationController::supportedInterfaceOrientations();
  return screen->supportedInterfaceOrientations();
}

StatusBarStyle SBFeedNavigationController::preferredStatusBarStyle() const {
  // The constructor leaves the bar's kind untouched, so light text appears only when the kind is
  // Black.
  return navigationBar().style().kind == BarStyle::Kind::Black ? StatusBarStyle::LightContent : StatusBarStyle::Default;
}
