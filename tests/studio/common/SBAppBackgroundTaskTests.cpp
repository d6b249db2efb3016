/*
 * Checks how work is held back until the application is active, either by blocking a worker thread
 * or by handing over a block that runs later on the main thread. The fixture moves the device flag
 * and the application state together to simulate going to the background and back. The tests also
 * follow the count of background tasks, which rises when a task is created and falls when it is
 * released or expires.
 */
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/controllers/Application.h"
#include "studio/common/QXDevice.h"
#include "studio/common/SBAppBackgroundTask.h"
#include "tests/support/RunLoop.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using platform::ui::Application;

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
  static void becomeActive() {
    // The flag changes before the state, so anything that reacts to the state change already finds
    // the flag up to date.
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
  std::thread worker([&] {
    SBAppBackgroundTask::waitUntilApplicationActive();
    released = true;
  });
  // Gives the worker time to reach the wait; a wait that returned early would set the flag by now.
  QThread::msleep(50);
  EXPECT_FALSE(released);
  becomeActive();
  // Must follow becomeActive(), otherwise the worker stays blocked and the join never returns.
  worker.join();
  EXPECT_TRUE(released);
}

TEST_F(SBAppBackgroundTaskTest, CompletionsRunOnTheMainThreadAfterTheCallAndOnlyTheLatestDeferralWaits) {
  auto task = SBAppBackgroundTask::create();
  EXPECT_EQ(Application::shared().backgroundTaskCount(), 1u);
  bool ranInsideCall = false;
  bool ran = false;
  task->onApplicationActivePerformBlock([&] { ran = true; });
  // Sampled before the run loop turns, so it shows that the block is queued even when the
  // application is already active.
  ranInsideCall = ran;
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return ran; }));
  EXPECT_FALSE(ranInsideCall);

  resignActive();
  QStringList ranBlocks;
  task->onApplicationActivePerformBlock([&] { ranBlocks << "first"; });
  task->onApplicationActivePerformBlock([&] { ranBlocks << "second"; });
  testsupport::runLoopFor(0.05);
  EXPECT_TRUE(ranBlocks.isEmpty());
  becomeActive();
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !ranBlocks.isEmpty(); }));
  // Extra turns after "second" has run give a replaced "first" the chance to show up and fail the
  // comparison.
  testsupport::runLoopFor(0.05);
  EXPECT_EQ(ranBlocks, QStringList{"second"});

  // Releasing the last reference ends the background task.
  task.reset();
  EXPECT_EQ(Application::shared().backgroundTaskCount(), 0u);
}

TEST_F(SBAppBackgroundTaskTest, OnceIgnoresLaterCallsAndAnExpiringTaskIsEnded) {
  auto task = SBAppBackgroundTask::create();
  int runs = 0;
  task->onApplicationActivePerformBlockOnce([&] { ++runs; });
  // Adding 10 makes the outcomes distinct: 1 if only the first block ran, 10 if only the second,
  // 11 if both.
  task->onApplicationActivePerformBlockOnce([&] { runs += 10; });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return runs > 0; }));
  testsupport::runLoopFor(0.05);
  EXPECT_EQ(runs, 1);

  Application::shared().expireBackgroundTasks();
  // The task object is still held here, so the count falls because of the expiry and not through
  // destruction.
  EXPECT_EQ(Application::shared().backgroundTaskCount(), 0u);
}
