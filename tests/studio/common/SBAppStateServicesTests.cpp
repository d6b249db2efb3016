/*
 * Covers three services that follow the state of the network or the application. Reachability
 * flags become a status of 0, 1 or 2, which a view controller keeps up to date while it monitors.
 * Background tasks hold back worker threads and completion blocks until the application is active.
 * The flag source, the shared application and the background flag are global to the process, so
 * the fixtures set them up and put them back around each test.
 */
#include "platform/foundation/DispatchQueue.h"
#include "platform/net/Reachability.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "studio/common/QXDevice.h"
#include "studio/common/SBAppBackgroundTask.h"
#include "studio/common/SBViewController.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using platform::net::Reachability;
using platform::ui::Application;

TEST(SBNetworkReachabilityFlags, StatusFollowsTheReachabilityFlags) {
  using R = Reachability;
  // Nothing counts without Reachable: IsWWAN alone gives 0, and together they give 2.
  // ConnectionRequired takes the status down to 0; ConnectionOnTraffic brings it back to 1, but
  // ConnectionOnDemand does not when InterventionRequired is set too.
  const struct {
    std::uint32_t flags;
    int status;
  } cases[] = {
      {R::Reachable | R::IsWWAN, 2},
      {R::Reachable, 1},
      {R::Reachable | R::ConnectionRequired, 0},
      {R::Reachable | R::ConnectionRequired | R::ConnectionOnTraffic, 1},
      {R::Reachable | R::ConnectionRequired | R::ConnectionOnDemand | R::InterventionRequired, 0},
      {R::IsWWAN, 0},
      {0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(SBNetworkReachability::networkStatusForFlags(c.flags), c.status) << c.flags;
}

namespace {
// Opens the inherited status to the tests, which could not read it from outside the class.
class Screen : public SBViewController {
 public:
  std::int32_t status() const { return appNetworkStatus; }
};

class SBViewControllerTest : public testsupport::TemporaryHomeTest {
 protected:
  std::optional<Reachability::Flags> route = 0;
  void SetUp() override {
    // The address is ignored and route is read at each query, so a test changes the network by
    // assigning to it. The lambda captures the fixture, which is why TearDown() replaces the
    // source.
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
  // Assigning route notifies nobody; the change is seen when the flags are polled.
  Reachability::pollScheduled();
  EXPECT_EQ(screen.status(), 1);
  screen.appStopCheckNetworkAvailability();
  route = Reachability::Reachable | Reachability::IsWWAN;
  Reachability::pollScheduled();
  EXPECT_EQ(screen.status(), 1);  // keeps its last value while off
  // Starting again reads the current route without a poll, so the change missed while off shows up
  // here.
  screen.appCheckNetworkAvailability();
  EXPECT_EQ(screen.status(), 2);
}

TEST_F(SBViewControllerTest, TheOneButtonAlertOnlyCloses) {
  auto window = std::make_shared<platform::ui::Window>();
  auto screen = std::make_shared<Screen>();
  window->setRootViewController(screen);
  // The alert is presented by the screen, so the screen must first be in a visible window.
  window->makeKeyAndVisible();
  screen->showAlertControllerOKWithTitle("Title", "Message");
  platform::ui::TestDriver driver(*window);
  ASSERT_NE(driver.find("Message"), nullptr);
  ASSERT_TRUE(driver.tap("OK"));
  EXPECT_EQ(screen->presentedViewController(), nullptr);
  EXPECT_TRUE(screen->isVisible());
}

namespace {
class SBAppBackgroundTaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::resetShared();
    QXDevice::setIsBackgrounded(false);
  }
  void TearDown() override {
    QXDevice::setIsBackgrounded(false);
    Application::resetShared();
  }
  // Clears the device flag before changing the application state, so that code reacting to the
  // state change already finds the flag up to date. resignActive() keeps the same order.
  static void becomeActive() {
    QXDevice::setIsBackgrounded(false);
    Application::shared().setApplicationState(Application::State::Active);
  }
  static void resignActive() {
    QXDevice::setIsBackgrounded(true);
    Application::shared().setApplicationState(Application::State::Background);
  }
};
}  // namespace

TEST_F(SBAppBackgroundTaskTest, AWorkerWaitsUntilTheApplicationIsActive) {
  SBAppBackgroundTask::waitUntilApplicationActive();  // active: returns at once
  resignActive();
  std::atomic<bool> released = false;
  // The wait blocks its caller, so it needs a thread of its own: on this one, becomeActive() would
  // never be reached.
  std::thread worker([&] {
    SBAppBackgroundTask::waitUntilApplicationActive();
    released = true;
  });
  QThread::msleep(50);
  EXPECT_FALSE(released);
  becomeActive();
  // Joining first makes sure the worker has stored its result before it is checked. If the wait
  // never ended, the test would hang here.
  worker.join();
  EXPECT_TRUE(released);
}

TEST_F(SBAppBackgroundTaskTest, CompletionsRunOnTheMainThreadAfterTheCallAndOnlyTheLatestDeferralWaits) {
  auto task = SBAppBackgroundTask::create();
  EXPECT_EQ(Application::shared().backgroundTaskCount(), 1u);
  bool ranInsideCall = false;
  bool ran = false;
  task->onApplicationActivePerformBlock([&] { ran = true; });
  // Taken before the run loop turns again, this shows whether the block ran inside the call.
  ranInsideCall = ran;
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return ran; }));
  EXPECT_FALSE(ranInsideCall);

  resignActive();
  QStringList ranBlocks;
  task->onApplicationActivePerformBlock([&] { ranBlocks << "first"; });
  // While the application is inactive a new block replaces the waiting one, so "first" is dropped
  // and not queued.
  task->onApplicationActivePerformBlock([&] { ranBlocks << "second"; });
  testsupport::runLoopFor(0.05);
  EXPECT_TRUE(ranBlocks.isEmpty());
  becomeActive();
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !ranBlocks.isEmpty(); }));
  // Gives a dropped block time to show up, in case it had been kept after all.
  testsupport::runLoopFor(0.05);
  EXPECT_EQ(ranBlocks, QStringList{"second"});

  // Destroying the object ends its background task.
  task.reset();
  EXPECT_EQ(Application::shared().backgroundTaskCount(), 0u);
}

TEST_F(SBAppBackgroundTaskTest, OnceIgnoresLaterCallsAndAnExpiringTaskIsEnded) {
  auto task = SBAppBackgroundTask::create();
  int runs = 0;
  task->onApplicationActivePerformBlockOnce([&] { ++runs; });
  // Adds 10 rather than 1, so a run of this block would show in the total.
  task->onApplicationActivePerformBlockOnce([&] { runs += 10; });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return runs > 0; }));
  testsupport::runLoopFor(0.05);
  EXPECT_EQ(runs, 1);

  // Expiry must end the task although the object is still held.
  Application::shared().expireBackgroundTasks();
  EXPECT_EQ(Application::shared().backgroundTaskCount(), 0u);
}
