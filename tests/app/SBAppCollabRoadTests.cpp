// The road to a collaboration against the service's HTTPS stand-in, through the
// program's own wiring: the start menu's "Join Collaboration" (its host hook) has the
// social root show the open collaborations, the settings panel the first time only;
// the pager pages through them, "Request" reaches the service and "Import" hands the
// post to the studio's start menu, which rebuilds the post's project from the stand-in's
// app data, video and sound and opens it in the editor.
#include "SonbrixKit/activity/SBCollabItemsView.h"
#include "SonbrixKit/activity/SBCollabOptionsSettingsView.h"
#include "SonbrixKit/activity/SBCollabViewController.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/root/SBSonbrixTabBarController.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "app/SBAppHostServices.h"
#include "app/SBAppLaunch.h"
#include "app/SBAppSessionHost.h"
#include "platform/net/ExtraCertificateAuthorities.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/start/SBVocalyneProjectMenuController.h"
#include "tests/app/ProgramStandInTest.h"
#include "tests/platform/reactive/EventRecorder.h"
#include "tests/support/AnalyticsLog.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/ImageProbe.h"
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

// The field above the pager's video says it is the song search: no empty white bar.
TEST_F(SBAppCollabRoadTest, TheFieldAboveThePagersVideoSaysItSearchesSongs) {
  SBVocalyneSettings::sharedSettings().setDidShowCollabOnboard(true);
  SBCollabViewController* screen = joinCollaboration();
  ASSERT_TRUE(screen);
  shot("join-collaboration");
  const platform::ui::TextField& field = screen->collabView().searchBar().searchField();
  EXPECT_EQ(field.placeholder(), "Search Song");
  EXPECT_EQ(field.accessibilityLabel(), "Search Song");
  const QRect inside = field.convertRect(field.bounds(), nullptr).toAlignedRect().adjusted(6, 6, -6, -6);
  const QRectF video = screen->optionsHeaderView().convertRect(screen->optionsHeaderView().bounds(), nullptr);
  EXPECT_LE(inside.bottom(), video.top()) << "the field stands above the video";
  const QImage shown = driver.screenshot().copy(inside);
  EXPECT_GT(testsupport::countWhere(shown, [](const QColor& pixel) { return pixel.lightness() < 230; }), 40)
      << "the field's words show on it";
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

TEST_F(SBAppCollabRoadTest, ImportOpensThePostsProjectInTheStudio) {
  // The post's files come from the stand-in's media host, which the program trusts, as its
  // start does, through the authority the configuration names.
  QString untrusted;
  ASSERT_TRUE(platform::net::ExtraCertificateAuthorities::installFromEnvironment("VOCALYNE_CA_FILE", &untrusted))
      << untrusted.toStdString();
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

  ASSERT_TRUE(runLoopUntil([&] {
    driver.finishAnimations();
    const auto* stack = menu->navigationController();
    return stack && stack->topViewController() != menu;
  })) << "the editor opens";
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  ASSERT_TRUE(project);
  EXPECT_TRUE(project->collaborationMeta().value("collaborative").toBool());
  const auto clips = project->sortedClips();
  ASSERT_EQ(clips.size(), 2) << "two cells side by side";
  const std::optional<double> pitch = standIn.pitchOf("c1");
  ASSERT_TRUE(pitch);
  // Each cell holds bea's take: the post's tone on the left, a fifth above on the right.
  for (const double step : {1.0, 1.5}) {
    const auto& clip = clips.at(step == 1.0 ? 0 : 1);
    SCOPED_TRACE(clip->spotID().toStdString());
    EXPECT_EQ(clip->sonbrixID(), "u2");
    const auto take = testsupport::readAudioFile(clip->audioURL().toLocalFile());
    ASSERT_FALSE(take.signal.channels.empty());
    const auto& sound = take.signal.channels.front();
    EXPECT_NEAR(double(sound.size()) / take.sampleRate, 6, 0.2);
    EXPECT_NEAR(testsupport::measuredFrequency(sound, take.sampleRate, int(take.sampleRate)), *pitch * step, 2);
  }
}

}  // namespace
