/*
 * Gives the navigation bar its fixed colours and title font, then installs the first screen, if
 * there is one.
 */
#include "SonbrixKit/share/SBShareNavigationController.h"

#include "SonbrixKit/social/widgets/SBFontExtensions.h"

SBShareNavigationController::SBShareNavigationController(std::shared_ptr<platform::ui::ViewController> root) {
  platform::ui::NavigationBar& bar = navigationBar();
  bar.style().kind = platform::ui::BarStyle::Kind::Black;
  bar.style().barTintColor = Qt::black;
  bar.style().tintColor = Qt::white;
  bar.style().translucent = false;
  bar.setTitleTextAttributes(boldSonbrixShareFontWithSize(17), Qt::white);
  bar.applyStyle();
  // A null root leaves the stack empty, for the caller to fill.
  if (root) setViewControllers({std::move(root)}, false);
}
