// A sign-up made on the way into a collaboration, against the service's stand-in and
// through the program's own wiring, clicked as a person would: the studio's "Join
// Collaboration" asks a signed-out person to sign up, the new account's picture and
// profile steps and the collaboration settings follow, and closing the open
// collaborations shows the recommended artists that welcome a new account. However
// their load ends, the person comes out on the tabs.
#include "SonbrixKit/account/SBUserLoginController.h"
#include "SonbrixKit/account/SBUserSignInController.h"
#include "SonbrixKit/activity/SBCollabItemsView.h"
#include "SonbrixKit/activity/SBCollabOptionsSettingsView.h"
#include "SonbrixKit/activity/SBCollabViewController.h"
#include "SonbrixKit/people/SBRecommendedUserView.h"
#include "SonbrixKit/people/SBRecommendedUsersViewController.h"
#include "SonbrixKit/root/SBSonbrixTabBarController.h"
#include "app/SBAppLaunch.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/shareoptions/SBAppLoginWithShareController.h"
#include "studio/start/SBVocalyneProjectMenuController.h"
#include "tests/app/ProgramStandInTest.h"
#include "tests/support/RunLoop.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

using platform::ui::NavigationController;
using testsupport::runLoopUntil;

class SBAppSignUpRoadTest : public standintest::ProgramStandInTest {
 protected:
  SBAppSignUpRoadTest() {
    auto& studio = SBVocalyneSettings::sharedSettings();
    studio.setDidShowLentrixAd(true);
    studio.setDidShowQLMAd(true);
    SBVocalyneProjectMenuController::resetAppAdCheck();
    window->makeKeyAndVisible();
    window->setRootViewController(SBAppLaunch::rootScreen());
    settle();
  }
  ~SBAppSignUpRoadTest() override { window->setRootViewController(nullptr); }

  void settle() {
    testsupport::runLoopFor(0.05);
    driver.finishAnimations();
    window->layoutIfNeeded();
  }
  // Waits until `text` shows and the program takes touches, then taps it.
  bool tapWhenShown(const QString& text) {
    const bool shown = runLoopUntil([&] {
      settle();
      const platform::ui::View* view = driver.find(text);
      return view && driver.isVisible(*view) && !platform::ui::Application::shared().isIgnoringInteractionEvents();
    });
    EXPECT_TRUE(shown) << text.toStdString() << " never showed";
    return shown && driver.tap(text);
  }
  template <typename Screen>
  Screen* topScreen() const {
    auto* stack = dynamic_cast<NavigationController*>(window->topPresentedViewController());
    return dynamic_cast<Screen*>(stack ? stack->topViewController() : window->topPresentedViewController());
  }
  // From the tabs to the open collaborations as a new account: the studio's "Join
  // Collaboration", the sign-up, the picture and profile steps and the settings panel.
  void signUpFromJoinCollaboration() {
    ASSERT_TRUE(tapWhenShown("Record Video"));
    ASSERT_TRUE(tapWhenShown("Join Collaboration"));
    SBAppLoginWithShareController* login = nullptr;
    ASSERT_TRUE(runLoopUntil([&] {
      settle();
      login = dynamic_cast<SBAppLoginWithShareController*>(window->topPresentedViewController());
      return login != nullptr;
    })) << "Join Collaboration asks a signed-out person to sign in";
    auto& form = *login->loginController()->signInController();
    form.didPressLoginTypeButton(0);  // "Sign Up", where an earlier visit left "Sign In"
    settle();
    ASSERT_TRUE(driver.typeInto("Email", "newcomer@example.com"));
    ASSERT_TRUE(driver.typeInto("Password", "any password"));
    ASSERT_TRUE(driver.typeInto("Username", "newcomer"));
    form.didSelectDate(QDate(1990, 5, 17));
    form.didPressAgreeButton();
    form.didPressLoginButton();
    ASSERT_TRUE(tapWhenShown("Next")) << "the picture step";
    ASSERT_TRUE(runLoopUntil([&] {
      settle();
      return driver.find("What do you play?") != nullptr;
    })) << "the profile step";
    ASSERT_TRUE(tapWhenShown("Done"));
    ASSERT_TRUE(tapWhenShown("Not Now"));
    // As a person waits for the choice's spinner before "Done", which takes no tap meanwhile.
    ASSERT_TRUE(runLoopUntil([&] {
      settle();
      auto* collaborations = topScreen<SBCollabViewController>();
      return collaborations &&
             collaborations->collabView().collabSettingsView().collabSettingsView().isUserInteractionEnabled();
    }));
    ASSERT_TRUE(tapWhenShown("Done"));
    ASSERT_TRUE(runLoopUntil([&] {
      settle();
      auto* collaborations = topScreen<SBCollabViewController>();
      return collaborations && collaborations->collabView().collabSettingsView().isHidden();
    })) << "the open collaborations, their settings answered";
  }
  // The recommended artists' pager once it shows its pages, or the way out of an empty one.
  SBRecommendedUsersViewController* pagerSettled() {
    SBRecommendedUsersViewController* pager = nullptr;
    runLoopUntil([&] {
      settle();
      pager = topScreen<SBRecommendedUsersViewController>();
      return pager && !pager->recommendedUserView().activityIndicatorView().isAnimating();
    });
    return pager;
  }
  // The tabs take a person's tap: nothing is left over them.
  void expectTheTabsAnswer() {
    ASSERT_TRUE(runLoopUntil([&] {
      settle();
      return window->topPresentedViewController() == window->rootViewController();
    })) << "something is still shown over the tabs";
    auto* tabs = dynamic_cast<SBSonbrixTabBarController*>(window->rootViewController());
    ASSERT_TRUE(tabs);
    ASSERT_TRUE(tapWhenShown("Activity"));
    EXPECT_EQ(tabs->selectedIndex(), SBSonbrixTabBarController::ActivityTab);
    ASSERT_TRUE(tapWhenShown("Feed"));
    EXPECT_EQ(tabs->selectedIndex(), SBSonbrixTabBarController::FeedTab);
  }
};

// The road walked to its end: the pager shows the service's three artists and the
// closing page, and "Get Started" leads to the tabs.
TEST_F(SBAppSignUpRoadTest, ASignUpFromJoinCollaborationMeetsTheArtistsAndReachesTheTabs) {
  ASSERT_NO_FATAL_FAILURE(signUpFromJoinCollaboration());
  EXPECT_EQ(requests("POST", "/v1/auth/register"), 1);
  ASSERT_TRUE(tapWhenShown("Close Menu"));
  SBRecommendedUsersViewController* pager = pagerSettled();
  ASSERT_TRUE(pager) << "closing the collaborations shows the recommended artists";
  auto& screen = pager->recommendedUserView();
  EXPECT_EQ(screen.recommendedCollectionView().numberOfItems(0), 4) << "three artists and the closing page";
  shot("sign-up-recommended-artists");
  for (int click = 0; click < 3; ++click) {
    settle();
    ASSERT_TRUE(driver.tap(screen.rightButton())) << "click " << click;
  }
  ASSERT_TRUE(tapWhenShown("Get Started"));
  expectTheTabsAnswer();
}

// No artist to show, or none that could be asked for: the spinner stops and the
// person still comes out on the tabs, through the close button or without a tap.
TEST_F(SBAppSignUpRoadTest, WithoutArtistsTheSignUpFromJoinCollaborationStillReachesTheTabs) {
  struct Case {
    const char* name;
    testsupport::LocalHttpServer::Response answer;
    bool closesItself;
  };
  const Case cases[] = {
      {"no artist", {200, R"({"data":[]})"}, false},
      {"a failed load", {500, R"({"message":"down"})"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SBSession::sharedInstance()->endActiveSession();
    SBVocalyneSettings::sharedSettings().setDidShowCollabOnboard(false);
    standIn.server().serve("/v1/suggested/followers", c.answer);
    ASSERT_NO_FATAL_FAILURE(signUpFromJoinCollaboration());
    ASSERT_TRUE(tapWhenShown("Close Menu"));
    if (!c.closesItself) {
      SBRecommendedUsersViewController* pager = pagerSettled();
      ASSERT_TRUE(pager);
      EXPECT_EQ(pager->recommendedUserView().recommendedCollectionView().numberOfItems(0), 0);
      ASSERT_TRUE(tapWhenShown("Close"));
    }
    expectTheTabsAnswer();
  }
}

}  // namespace
