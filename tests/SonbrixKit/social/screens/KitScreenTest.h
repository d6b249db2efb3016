#pragma once

#include "SonbrixKit/social/screens/SBKitScreens.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Window.h"
#include "tests/SonbrixKit/social/models/SocialModelTest.h"
#include "tests/support/CompletionFlag.h"

#include <gtest/gtest.h>

namespace sonbrixtest {

// A signed-in social session with the kit's screens installed as the program
// installs them, shown in a phone window through a view manager.
class KitScreenTest : public SocialModelTest {
 protected:
  KitScreenTest() {
    SBKitScreens::install();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }
  ~KitScreenTest() override {
    manager->dismissAll();
    settle();
    SBScreenTable::shared().reset();
  }

  // Runs the main queue and both clocks until nothing dispatched before is left.
  void settle() {
    for (int round = 0; round < 3; ++round) {
      testsupport::CompletionFlag reached;
      platform::foundation::DispatchQueue::main().async([reached] { reached.set(); });
      ASSERT_TRUE(reached.wait());
      run();
    }
  }

  // The screen on top of the current level, of the given class; null otherwise.
  template <typename Screen>
  Screen* topScreen() const {
    const auto top = manager->currentTopController();
    return top ? dynamic_cast<Screen*>(top->topViewController()) : nullptr;
  }
  // The alert shown over the screen's level; null when there is none.
  static platform::ui::AlertController* alertOver(platform::ui::ViewController& screen) {
    platform::ui::ViewController* level = screen.navigationController();
    return dynamic_cast<platform::ui::AlertController*>((level ? level : &screen)->presentedViewController());
  }

  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  std::shared_ptr<platform::ui::NavigationController> root =
      std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
  std::shared_ptr<SBViewManager> manager = std::make_shared<SBViewManager>(root, false);
};

}  // namespace sonbrixtest
