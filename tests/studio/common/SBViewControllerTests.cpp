#include "platform/net/Reachability.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBViewController.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

using platform::net::Reachability;

namespace {
class Screen : public SBViewController {
 public:
  std::int32_t status() const { return static_cast<std::int32_t>(appNetworkStatus); }
};

class SBViewControllerTest : public testsupport::TemporaryHomeTest {
 protected:
  std::optional<Reachability::Flags> route = 0;
  void SetUp() override {
    Reachability::setFlagSource([this](const QHostAddress&) { return route; });
  }
  void TearDown() override { Reachability::setFlagSource({}); }
};
}  // namespace

TEST_F(SBViewControllerTest, MonitoringReadsTheStatusAtOnceAndFollowsChangesUntilStopped) {
  Screen screen;
  screen.appCheckNetworkAvailability();
  EXPECT_EQ(screen.status(), 0);
  route = Reachability::Reachable;
  Reachability::pollScheduled();
  EXPECT_EQ(screen.status(), 1);
  screen.appStopCheckNetworkAvailability();
  route = Reachability::Reachable | Reachability::IsWWAN;
  Reachability::pollScheduled();
  EXPECT_EQ(screen.status(), 1);  // keeps its last value while off
  screen.appCheckNetworkAvailability();
  EXPECT_EQ(screen.status(), 2);
}

TEST_F(SBViewControllerTest, TheOneButtonAlertOnlyCloses) {
  auto window = std::make_shared<platform::ui::Window>();
  auto screen = std::make_shared<Screen>();
  window->setRootViewController(screen);
  window->makeKeyAndVisible();
  screen->showAlertControllerOKWithTitle("Title", "Message");
  platform::ui::TestDriver driver(*window);
  ASSERT_NE(driver.find("Message"), nullptr);
  ASSERT_TRUE(driver.tap("OK"));
  EXPECT_EQ(screen->presentedViewController(), nullptr);
  EXPECT_TRUE(screen->isVisible());
}
