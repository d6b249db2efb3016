/*
 * Sets up the studio's navigation stack, full screen with the project menu at its root, and gives
 * its bar the dark look and title font once the view has loaded.
 */
#include "studio/start/SBVocalyneMainNavigationController.h"

#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/start/SBVocalyneProjectMenuController.h"

using namespace platform::ui;

SBVocalyneMainNavigationController::SBVocalyneMainNavigationController(std::shared_ptr<ViewController> root)
    : NavigationController(std::move(root)) {
  setModalPresentationStyle(ModalPresentationStyle::FullScreen);
}

std::shared_ptr<SBVocalyneMainNavigationController>
SBVocalyneMainNavigationController::instantiateInitialViewController() {
  return std::make_shared<SBVocalyneMainNavigationController>(SBVocalyneProjectMenuController::create());
}

void SBVocalyneMainNavigationController::viewDidLoad() {
  NavigationController::viewDidLoad();
  styleToShow_ = StatusBarStyle::LightContent;
  // style refers to the bar's own record, so these assignments change it in place; applyStyle
  // comes after the last of them so that it sees them all.
  BarStyle& style = navigationBar().style();
  style.kind = BarStyle::Kind::Black;
  style.barTintColor = Qt::black;
  style.tintColor = Qt::white;
  style.translucent = false;
  navigationBar().applyStyle();
  navigationBar().titleLabel().setFont(sbAppBoldFontWithSize(17));
  navigationBar().titleLabel().setTextColor(sbAppLightTextColor());
}
