// The road to a collaboration against the service's HTTPS stand-in, through the
// program's own wiring: the start menu's "Join Collaboration" (its host hook) has the
// social root show the open collaborations, the settings panel the first time only;
// the pager pages through them, "Request" reaches the service and "Import" hands the
// post to the studio's start menu, which reopens it.
#include "SonbrixKit/activity/SBCollabItemsView.h"
#include "SonbrixKit/activity/SBCollabOptionsSettingsView.h"
#include "SonbrixKit/activity/SBCollabViewController.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/root/SBSonbrixTabBarController.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "app/SBAppHostServices.h"
#include "app/SBAppLaunch.h"
#include "app/SBAppSessionHost.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/start/SBVocalyneProjectMenuController.h"
#include "tests/app/ProgramStandInTest.h"
#include "tests/platform/reactive/EventRecorder.h"
#include "tests/support/AnalyticsLog.h"
#include "tests/support/RunLoop.h"
#include "tests/support/SonbrixStandIn.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace {

using platform::ui::NavigationController;
using platform::ui::ViewController;
using testsupport::runLoopUntil;

class SBAppCollabRoadTest : public standintest::ProgramStandInTest {
 protected:
  SBAppCollabRoadTest() {
    window->makeKeyAndVisible();
    window->setRootViewController(SBAppLaunch::rootScreen());
    signIn();
  }
  ~SBAppCollabRoadTest() override { window->setRootViewController(nullptr); }

  // What the start menu does when "Join Collaboration" is chosen by a signed-in user.
  SBCollabViewController* joinCollaboration() {
    ViewController startMenu;
    SBHostServices::hooks().joinCollaboration(startMenu);
    SBCollabViewController* screen = nullptr;
    EXPECT_TRUE(runLoopUntil([&] {
      auto* stack = dynamic_cast<NavigationController*>(window->rootViewController()->presentedViewController());
      screen = stack ? dynamic_cast<SBCollabViewController*>(stack->viewControllers().front().get()) : nullptr;
      return screen && screen->optionsHeaderView().numberOfItems() == 2;
    }));
    if (screen) settle();
    return screen;
  }
  void settle() {
    testsupport::runLoopFor(0.05);
    driver.finishAnimations();
    window->layoutIfNeeded();
  }
};

TEST_F(SBAppCollabRoadTest, JoinCollaborationOpensTheSettingsOnceAndPagesThroughTheOpenCollaborations) {
  SBVocalyneSettings::sharedSettings().setDidShowCollabOnboard(false);
  SBCollabViewController* first = joinCollaboration();
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->collabView().collabSettingsView().isHidden()) << "the first visit opens the settings";
  EXPECT_TRUE(SBVocalyneSettings::sharedSettings().didShowCollabOnboard());
  ASSERT_TRUE(driver.tap("Done"));
  settle();

  SBCollabItemOptionsHeaderView& pager = first->optionsHeaderView();
  ASSERT_TRUE(driver.tap(pager.rightButton()));
  EXPECT_EQ(pager.currentPage(), 1);
  EXPECT_TRUE(runLoopUntil([&] { return requests("GET", "/v1/profiles/u3/collaborations") == 1; }));
  settle();
  ASSERT_TRUE(driver.tap("Collab"));
  settle();
  ASSERT_TRUE(driver.tap("Request"));
  EXPECT_TRUE(runLoopUntil([&] { return requests("POST", "/v1/collaborators/c2") == 1; }));

  first->closeBarButton()->trigger();
  ASSERT_TRUE(runLoopUntil([&] { return window->rootViewController()->presentedViewController() == nullptr; }));
  SBCollabViewController* again = joinCollaboration();
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->collabView().collabSettingsView().isHidden()) << "later visits open on the list";
}

// The studio's own button, as a signed-in person clicks it: counted, then the list.
TEST_F(SBAppCollabRoadTest, TheStartMenusJoinCollaborationIsCountedAndOpensTheList) {
  SBVocalyneSettings::sharedSettings().setDidShowCollabOnboard(true);
  window->rootViewController()->present(SBAppSessionHost::install()->createSonbrixMakeViewControllerForId({}), false);
  settle();
  ASSERT_TRUE(driver.tap("Join Collaboration"));
  ASSERT_TRUE(runLoopUntil([] { return !testsupport::loggedAnalyticsEvents("StartProjectJoinCollab").isEmpty(); }));
  const auto events = testsupport::loggedAnalyticsEvents("StartProjectJoinCollab");
  EXPECT_EQ(events.size(), 1);
  EXPECT_EQ(events.front().value("WasLoggedIn").toString(), "YES");
  EXPECT_TRUE(runLoopUntil([&] {
    auto* stack = dynamic_cast<NavigationController*>(window->rootViewController()->presentedViewController());
    return stack && dynamic_cast<SBCollabViewController*>(stack->viewControllers().front().get());
  })) << "the open collaborations show";
}

TEST_F(SBAppCollabRoadTest, ImportHandsThePostToTheStudiosStartMenu) {
  SBVocalyneSettings::sharedSettings().setDidShowCollabOnboard(true);
  ASSERT_TRUE(joinCollaboration());
  ASSERT_TRUE(driver.tap("Collab"));
  settle();
  ASSERT_TRUE(driver.tap("Import"));
  SBVocalyneProjectMenuController* menu = nullptr;
  EXPECT_TRUE(runLoopUntil([&] {
    auto* stack = dynamic_cast<NavigationController*>(window->rootViewController()->presentedViewController());
    menu = stack ? dynamic_cast<SBVocalyneProjectMenuController*>(stack->viewControllers().front().get()) : nullptr;
    return menu != nullptr;
  }));
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->waitingCollabString(), "c1");
  EXPECT_TRUE(runLoopUntil([&] { return requests("POST", "/v1/profiles/follow") == 1; }))
      << "joining follows the owner";
  EXPECT_TRUE(runLoopUntil([&] { return requests("POST", "/v1/posts/c1/likes") == 1; })) << "and likes the post";
}

}  // namespace
