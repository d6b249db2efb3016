/*
 * Wraps a screen in a navigation controller and styles its bar at once, while the styling can also
 * be applied alone to a bar made elsewhere.
 */
#include "studio/share/picker/SBPickerNavigation.h"

#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using namespace platform::ui;

std::shared_ptr<NavigationController> sbPickerNavigationController(std::shared_ptr<ViewController> root) {
  auto navigation = std::make_shared<NavigationController>(std::move(root));
  sbStylePickerNavigationBar(navigation->navigationBar());
  return navigation;
}

void sbStylePickerNavigationBar(NavigationBar& bar) {
  bar.setTitleTextAttributes(sbAppBoldFontWithSize(17), sbAppLightTextColor());
  bar.style().kind = BarStyle::Kind::Black;
  bar.style().barTintColor = Qt::black;
  bar.style().tintColor = Qt::white;
  // The fields above are plain settings, so this comes last to take them all in together.
  bar.applyStyle();
}
