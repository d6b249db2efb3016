#include "app/SBAppLinks.h"
#include "app/SBAppSettingAmazonController.h"
#include "app/SBAppSettingsAmazonCell.h"
#include "platform/net/Reachability.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace platform::net;
using namespace platform::ui;

namespace {
class SBAppSettingAmazonControllerTest : public testsupport::TemporaryHomeTest {
 protected:
  // Members are built in this order: the navigation needs the root and the driver needs the
  // window, so neither may move above what it uses.
  std::shared_ptr<Window> window = std::make_shared<Window>();
  std::shared_ptr<ViewController> root = std::make_shared<ViewController>();
  std::shared_ptr<NavigationController> navigation = std::make_shared<NavigationController>(root);
  std::shared_ptr<SBAppSettingAmazonController> screen = SBAppSettingAmazonController::create();
  TestDriver driver{*window};
  std::vector<QUrl> opened;
  int flagReads = 0;

  void SetUp() override {
    Application::resetShared();
    Application::shared().setURLOpener([this](const QUrl& url) {
      opened.push_back(url);
      return true;
    });
    Reachability::setFlagSource([this](const QHostAddress&) {
      ++flagReads;
      return Reachability::Flags(Reachability::Reachable);
    });
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    navigation->pushViewController(screen, false);
    window->layoutIfNeeded();
  }
  void TearDown() override {
    // The source captures this fixture, so it has to be removed before the fixture is destroyed.
    Reachability::setFlagSource({});
    Application::resetShared();
  }
};
}  // namespace

TEST_F(SBAppSettingAmazonControllerTest, EachRowOpensItsOwnPageAndTheBadgeTakesNoTouch) {
  EXPECT_EQ(screen->title(), "VOCALYNE T-SHIRT");
  // The rows are tapped in the order of the expected list below, so a row that opened another
  // row's page would show.
  for (const QString title : {"Youth's", "Women's", "Men's"}) ASSERT_TRUE(driver.tap(title)) << title.toStdString();
  EXPECT_EQ(opened, (std::vector<QUrl>{QUrl(SBAppLinks::youthShirtPage), QUrl(SBAppLinks::womenShirtPage),
                                       QUrl(SBAppLinks::menShirtPage)}));
  // Section 1 is the Women's row, which is why the last tap has to end on that page.
  auto* cell = static_cast<SBAppSettingsAmazonCell*>(screen->amazonTableView().cellForRow({1, 0}));
  ASSERT_NE(cell, nullptr);
  EXPECT_FALSE(cell->buyButton().isUserInteractionEnabled());
  EXPECT_EQ(cell->accessoryView().get(), &cell->buyButton());
  EXPECT_FALSE(cell->imageView().image().isNull());
  ASSERT_TRUE(driver.tap(cell->buyButton()));  // the touch lands on the row
  EXPECT_EQ(opened.back(), QUrl(SBAppLinks::womenShirtPage));
}

TEST_F(SBAppSettingAmazonControllerTest, MonitoringStopsWhenTheScreenLeaves) {
  navigation->popViewController(false);
  // Reads made while the screen was showing are left out by counting from here; a monitor still
  // scheduled would add one at the next poll.
  const int readsAfterLeaving = flagReads;
  Reachability::pollScheduled();
  EXPECT_EQ(flagReads, readsAfterLeaving);
}
