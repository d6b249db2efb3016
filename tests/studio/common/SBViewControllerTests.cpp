/*
 * Checks three services a screen inherits from SBViewController: following the network status,
 * showing an alert with a single button, and turning notification handlers on and off. Network
 * flags come from a source the fixture installs, which a test changes and then polls, while
 * notices are posted straight to the default center. Small subclasses make the inherited status
 * readable and count the handler calls.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/Keyboard.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBViewController.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

using platform::net::Reachability;

namespace {
class Screen : public SBViewController {
 public:
  std::int32_t status() const { return static_cast<std::int32_t>(appNetworkStatus); }
};

// Counts every notice it is told of, by name.
class ListeningScreen : public SBViewController {
 public:
  // A name gets an entry only once a handler has run for it, so comparing the whole map also
  // catches notices that should not have been heard.
  std::map<QString, int> heard;
  void keyboardWillShow(const platform::foundation::Notification& n) override { count(n); }
  void keyboardDidShow(const platform::foundation::Notification& n) override { count(n); }
  void keyboardWillHide(const platform::foundation::Notification& n) override { count(n); }
  void applicationDidBecomeActive(const platform::foundation::Notification& n) override { count(n); }
  void applicationDidEnterBackground(const platform::foundation::Notification& n) override { count(n); }
  void applicationWillForeground(const platform::foundation::Notification& n) override { count(n); }
  void applicationWillResignActive(const platform::foundation::Notification& n) override { count(n); }

 private:
  void count(const platform::foundation::Notification& n) { ++heard[n.name]; }
};

class SBViewControllerTest : public testsupport::TemporaryHomeTest {
 protected:
  // Zero is a present value with no flag set, which the screen reads as status 0; it is not the
  // same as an empty optional.
  std::optional<Reachability::Flags> route = 0;
  void SetUp() override {
    // The source reads the member at each call, so a test changes the network by assigning to it
    // and then polling.
    Reachability::setFlagSource([this](const QHostAddress&) { return route; });
  }
  // The installed source points into the fixture, so it has to go before the fixture does.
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
  // These flags would give status 2, so a status still at 1 shows that polling no longer reaches
  // the screen.
  route = Reachability::Reachable | Reachability::IsWWAN;
  Reachability::pollScheduled();
  EXPECT_EQ(screen.status(), 1);  // keeps its last value while off
  // Starting again picks up the flags set meanwhile without waiting for a poll.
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
  // Tapping closes the alert alone: the screen beneath stays visible.
  EXPECT_EQ(screen->presentedViewController(), nullptr);
  EXPECT_TRUE(screen->isVisible());
}

TEST(SBViewControllerNotices, EachNoticeIsHeardOnlyWhileRegistered) {
  using platform::ui::Application;
  namespace Keyboard = platform::ui::Keyboard;
  using Toggle = void (SBViewController::*)();
  // Each row pairs a register and an unregister method with exactly the notices they govern; the
  // keyboard pair covers three, the others one each.
  const struct {
    Toggle registerFor;
    Toggle unregister;
    QStringList notices;
  } table[] = {
      {&SBViewController::registerForKeyboardNotifications,
       &SBViewController::unRegisterForKeyboardNotifications,
       {Keyboard::willShowNotification, Keyboard::didShowNotification, Keyboard::willHideNotification}},
      {&SBViewController::registerForAppActiveNotification,
       &SBViewController::unRegisterForAppActiveNotification,
       {Application::didBecomeActiveNotification}},
      {&SBViewController::registerForAppBackgroundNotification,
       &SBViewController::unRegisterForAppBackgroundNotification,
       {Application::didEnterBackgroundNotification}},
      {&SBViewController::registerForAppWillForegroundNotification,
       &SBViewController::unRegisterForAppWillForegroundNotification,
       {Application::willEnterForegroundNotification}},
      {&SBViewController::registerForAppWillResignActiveNotification,
       &SBViewController::unRegisterForAppWillResignActiveNotification,
       {Application::willResignActiveNotification}},
  };
  const QStringList everyNotice{Keyboard::willShowNotification,
                                Keyboard::didShowNotification,
                                Keyboard::willHideNotification,
                                Application::didBecomeActiveNotification,
                                Application::didEnterBackgroundNotification,
                                Application::willEnterForegroundNotification,
                                Application::willResignActiveNotification};
  auto& center = platform::foundation::NotificationCenter::defaultCenter();
  for (const auto& row : table) {
    SCOPED_TRACE(row.notices.first().toStdString());
    // A new screen for each row starts with no registrations and no counts.
    ListeningScreen screen;
    (screen.*row.registerFor)();
    (screen.*row.registerFor)();  // registering twice still hears each notice once
    // Posting all seven, not just the row's own, shows that a registration does not let in notices
    // of another group.
    for (const QString& notice : everyNotice) center.post(notice);
    std::map<QString, int> expected;
    for (const QString& notice : row.notices) expected[notice] = 1;
    EXPECT_EQ(screen.heard, expected);

    (screen.*row.unregister)();
    for (const QString& notice : everyNotice) center.post(notice);
    EXPECT_EQ(screen.heard, expected) << "nothing is heard after unregistering";
  }
}
