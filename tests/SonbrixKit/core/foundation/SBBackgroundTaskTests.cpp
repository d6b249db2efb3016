/*
 * Tests how a background task waits for the application to become active, runs a block on
 * activation, and holds its place in the application's task count. The backgrounded state is
 * shared by the process, so the fixture sets it before each test and clears it afterwards.
 * Blocking waits run on another thread while the test thread turns the run loop.
 */
#include "SonbrixKit/core/foundation/SBBackgroundTask.h"
#include "SonbrixKit/core/foundation/SBDevice.h"
#include "platform/foundation/DispatchQueue.h"
#include "tests/support/RunLoop.h"

#include <QStringList>

#include <future>

#include <gtest/gtest.h>

namespace {

using platform::ui::Application;

class SBBackgroundTaskTest : public ::testing::Test {
 protected:
  void SetUp() override { SBDevice::setIsBackgrounded(true); }
  void TearDown() override { SBDevice::setIsBackgrounded(false); }

  // What the host does when the application comes back.
  static void becomeActive() {
    // The state changes before the notification goes out, so an observer that checks it finds the
    // application active.
    SBDevice::setIsBackgrounded(false);
    platform::foundation::NotificationCenter::defaultCenter().post(Application::didBecomeActiveNotification);
  }
};

TEST_F(SBBackgroundTaskTest, WaitingForTheApplicationEndsWithItsActivationOrAtTheLimit) {
  // The limit of 0.05 seconds passes with no activation, so the wait has to report false. Polling
  // the future with a zero timeout keeps the loop turning instead of blocking it.
  auto waited = std::async(std::launch::async, [] { return SBBackgroundTask::waitUntilApplicationActive(0.05); });
  ASSERT_TRUE(
      testsupport::runLoopUntil([&] { return waited.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                testsupport::patientWaitSeconds));
  EXPECT_FALSE(waited.get());

  auto woken = std::async(std::launch::async, [] { return SBBackgroundTask::waitUntilApplicationActive(); });
  platform::foundation::DispatchQueue::main().asyncAfter(0.01, &becomeActive);
  ASSERT_TRUE(
      testsupport::runLoopUntil([&] { return woken.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                testsupport::patientWaitSeconds));
  EXPECT_TRUE(woken.get());
}

TEST_F(SBBackgroundTaskTest, OnlyTheFirstOnceBlockRunsWhenTheApplicationBecomesActive) {
  QStringList ran;
  auto task = std::make_shared<SBBackgroundTask>();
  task->onApplicationActivePerformBlockOnce([&] { ran << "first"; });
  task->onApplicationActivePerformBlockOnce([&] { ran << "second"; });
  // The activation must not be posted before the observer is in place, or the block would miss it.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return task->hasActiveObserver(); }));
  EXPECT_TRUE(ran.isEmpty());

  becomeActive();
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !ran.isEmpty(); }));
  EXPECT_EQ(ran, QStringList{"first"});
}

TEST_F(SBBackgroundTaskTest, TheBackgroundTaskLastsAsLongAsTheObject) {
  // Counts relative to the start, since the application object is shared and may already hold
  // tasks.
  const size_t before = Application::shared().backgroundTaskCount();
  auto task = std::make_shared<SBBackgroundTask>();
  EXPECT_EQ(Application::shared().backgroundTaskCount(), before + 1);
  task.reset();
  EXPECT_EQ(Application::shared().backgroundTaskCount(), before);
}

}  // namespace
