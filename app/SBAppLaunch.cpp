#include "app/SBAppLaunch.h"

#include "studio/project/SBVocalyneAsset.h"
#include "studio/start/SBVocalyneMainNavigationController.h"

namespace SBAppLaunch {

std::shared_ptr<platform::ui::ViewController> rootScreen() {
  SBVocalyneAsset::loadMedia();
  return SBVocalyneMainNavigationController::instantiateInitialViewController();
}

}  // namespace SBAppLaunch
