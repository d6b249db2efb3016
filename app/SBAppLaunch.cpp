#include "app/SBAppLaunch.h"

#include "SonbrixKit/root/SBSonbrixDialog.h"
#include "app/SBAppSessionHost.h"
#include "studio/project/SBProjectLeftovers.h"
#include "studio/project/SBVocalyneAsset.h"

namespace SBAppLaunch {

std::shared_ptr<platform::ui::ViewController> rootScreen(std::function<bool()> firstAppearance) {
  SBProjectLeftovers::sweep();
  SBVocalyneAsset::loadMedia();
  return SBSonbrixDialog::sharedInstance().createFeedViewController(SBAppSessionHost::shared(),
                                                                    std::move(firstAppearance));
}

}  // namespace SBAppLaunch
