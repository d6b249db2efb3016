#include "app/SBAppHostServices.h"
#include "platform/net/Reachability.h"
#include "platform/services/HelpCenter.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/WebView.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/common/SBWebBrowserController.h"
#include "studio/start/SBVocalyneMainNavigationController.h"
#include "studio/start/SBVocalyneProjectMenuController.h"
#include "tests/studio/start/StartScreenTestSupport.h"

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
    SBVocalyneProjectMenuController::resetAppAdCheck();
    HelpCenter::shared().log().clear();
    window->setRootViewController(SBVocalyneMainNavigationController::instantiateInitialViewController());
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    driver.finishAnimations();
  }
  void TearDown() override {
    window->setRootViewController(nullptr);
    HelpCenter::shared().setPresenter({});
    Reachability::setFlagSource({});
    StartScreenTest::TearDown();
  }
};

TEST_F(SBAppStartMenuTest, TheInformationScreensHelpCenterShowsItsArticles) {
  ASSERT_TRUE(driver.tap(QStringLiteral("Information")));
  driver.finishAnimations();
  window->layoutIfNeeded();
  ASSERT_TRUE(driver.tap(QStringLiteral("Help Center")));
  driver.finishAnimations();
  EXPECT_EQ(HelpCenter::shared().log().records("showHelpCenter").size(), 1u);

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

}  // namespace
