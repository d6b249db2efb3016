/*
 * Drives the start menu through the real view controllers in a test window and checks what a user
 * would see or what gets recorded. The fixture puts the settings, the reachability source and the
 * help log into a known state before it builds the menu, because the menu is created from that
 * shared state. Tests then tap controls by their visible text, let animations finish, and inspect
 * the presented controllers, the logged events or the rendered pixels. A test that needs different
 * settings must change them first and build a new controller.
 */
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "app/SBAppHostServices.h"
#include "platform/net/Reachability.h"
#include "platform/services/HelpCenter.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/render/Renderer.h"
#include "platform/ui/views/WebView.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/common/SBWebBrowserController.h"
#include "studio/start/SBVideoAppAdView.h"
#include "studio/start/SBVocalyneMainNavigationController.h"
#include "studio/start/SBVocalyneProjectMenuController.h"
#include "studio/start/SBVocalyneProjectView.h"
#include "tests/studio/start/StartScreenTestSupport.h"
#include "tests/support/AnalyticsLog.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace platform::ui;
using platform::net::Reachability;
using platform::services::HelpCenter;

namespace {

// The start menu as the program builds it, with the program's host services, online.
class SBAppStartMenuTest : public starttest::StartScreenTest {
 protected:
  void SetUp() override {
    StartScreenTest::SetUp();
    SBAppHostServices::install();
    Reachability::setFlagSource([](const QHostAddress&) { return Reachability::Reachable; });
    auto& settings = SBVocalyneSettings::sharedSettings();
    settings.setDidCompleteOnboard(true);
    settings.setDidShowLentrixAd(true);
    settings.setDidShowQLMAd(true);
    // This check is static state, so it is reset before the controller below is built rather than
    // through an instance.
    SBVocalyneProjectMenuController::resetAppAdCheck();
    // Emptied so that the help test's count of one record covers its own tap alone.
    HelpCenter::shared().log().clear();
    window->setRootViewController(SBVocalyneMainNavigationController::instantiateInitialViewController());
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    driver.finishAnimations();
  }
  void TearDown() override {
    // The controllers go first, while the fixture's window still exists; the presenter and flag
    // source are shared across tests, so they are cleared too.
    window->setRootViewController(nullptr);
    HelpCenter::shared().setPresenter({});
    Reachability::setFlagSource({});
    StartScreenTest::TearDown();
  }
};

// A new version of the program starts with posting to the service's feed switched off.
TEST_F(SBAppStartMenuTest, ANewVersionSwitchesPostingToTheFeedOff) {
  QCoreApplication::setApplicationVersion("2.0.0");
  SBVocalyneSettings::sharedSettings().setPreviousAppRateVersion("1.9.0");
  // Starts as true so that the false expected below can only come from creating the controller.
  SBSettings::sharedInstance().setFeatureToSonbrix(true);
  SBVocalyneProjectMenuController::create();
  EXPECT_FALSE(SBSettings::sharedInstance().featureToSonbrix());
  // The version is process-wide. The check above is a non-fatal EXPECT, so this reset runs even
  // when it fails.
  QCoreApplication::setApplicationVersion({});
}

TEST_F(SBAppStartMenuTest, JoinCollaborationWithoutASignedInUserIsCountedAndAsksForASignIn) {
  ASSERT_TRUE(driver.tap(QStringLiteral("Join Collaboration")));
  driver.finishAnimations();
  const auto events = testsupport::loggedAnalyticsEvents(QStringLiteral("StartProjectJoinCollab"));
  // Fatal on purpose, since front() on an empty list is invalid.
  ASSERT_EQ(events.size(), 1);
  EXPECT_EQ(events.front().value("WasLoggedIn").toString(), "NO");
  EXPECT_NE(window->topPresentedViewController(), window->rootViewController()) << "the sign-in screen shows";
}

TEST_F(SBAppStartMenuTest, TheInformationScreensHelpCenterShowsItsArticles) {
  ASSERT_TRUE(driver.tap(QStringLiteral("Information")));
  driver.finishAnimations();
  window->layoutIfNeeded();
  ASSERT_TRUE(driver.tap(QStringLiteral("Help Center")));
  driver.finishAnimations();
  EXPECT_EQ(HelpCenter::shared().log().records("showHelpCenter").size(), 1u);

  // Looks the page up afresh on each call and gives null once the browser is no longer on top,
  // which is how the last check sees that OK closed it.
  const auto page = [&]() -> SBWebBrowserController* {
    auto* stack = dynamic_cast<NavigationController*>(window->topPresentedViewController());
    return stack ? dynamic_cast<SBWebBrowserController*>(stack->topViewController()) : nullptr;
  };
  ASSERT_NE(page(), nullptr);
  EXPECT_EQ(page()->title(), QStringLiteral("HELP CENTER"));
  ASSERT_TRUE(driver.waitFor([&] { return page()->webBrowserView()->plainText().contains("Recording a take"); }))
      << page()->webBrowserView()->plainText().toStdString();
  window->layoutIfNeeded();
  ASSERT_TRUE(driver.tap(QStringLiteral("OK")));
  driver.finishAnimations();
  EXPECT_EQ(page(), nullptr) << "OK closes the help centre";
}

TEST_F(SBAppStartMenuTest, ThePromotionCardPlaysItsMovie) {
  // SetUp already built a menu with this flag set, so the flag, the check and the controller are
  // all renewed here.
  SBVocalyneSettings::sharedSettings().setDidShowLentrixAd(false);
  SBVocalyneProjectMenuController::resetAppAdCheck();
  auto navigation = SBVocalyneMainNavigationController::instantiateInitialViewController();
  window->setRootViewController(navigation);
  window->layoutIfNeeded();
  driver.finishAnimations();
  auto* menu = dynamic_cast<SBVocalyneProjectMenuController*>(navigation->topViewController());
  ASSERT_NE(menu, nullptr);
  SBVideoAppAdView& card = menu->projectView().videoAppAdView();
  ASSERT_FALSE(card.isHidden());

  // The movie's dark frame colour (48, 48, 90) over most of the card's picture.
  const auto movieShows = [&] {
    const View* player = card.playerView();
    // No player yet counts as not showing, so waitFor can keep trying.
    if (!player) return false;
    const QImage picture = Renderer::image(*window).copy(player->convertRect(player->bounds(), nullptr).toRect());
    int movie = 0;
    for (int y = 0; y < picture.height(); y += 2) {
      for (int x = 0; x < picture.width(); x += 2) {
        const QColor colour = picture.pixelColor(x, y);
        // Each channel may differ by up to 15, so red from 33 to 63 passes and 64 does not.
        movie += qAbs(colour.red() - 48) < 16 && qAbs(colour.green() - 48) < 16 && qAbs(colour.blue() - 90) < 16;
      }
    }
    // Stepping by two samples a quarter of the pixels, and a quarter of those must match: 320 by
    // 180 gives 14400 samples and needs more than 3600. An empty picture fails, as 0 is not above
    // 0.
    return movie > picture.width() * picture.height() / 4 / 4;
  };
  EXPECT_TRUE(driver.waitFor(movieShows, 10));
  EXPECT_TRUE(card.playerView() && card.playerView()->isPlaying());
}

}  // namespace
