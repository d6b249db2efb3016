/*
 * Checks a timer object that may be used from a worker thread but fires on the main thread.
 * Scheduling does not create the underlying timer at once; it exists after the run loop has
 * turned. The tests therefore count calls while turning the loop, then end the timer by
 * invalidating, rescheduling or destroying its owner and make sure the count stands still.
 */
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Timer.h"
#include "studio/common/SBAppTimer.h"
#include "tests/support/RunLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {

bool onMainThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

// Only a lower bound on the wait: a busy machine may fire late, never early (a
// coarse timer may come up to 5 % before its time, well inside the margin).
TEST(SBAppTimerTest, OneShotScheduledFromAWorkerFiresOnceOnTheMainThreadAfterItsInterval) {
  SBAppTimer timer;
  // Atomic, because the block is scheduled from another thread and must not be assumed to run on
  // this one.
  std::atomic<int> calls = 0;
  std::atomic<bool> onMain = false;
  std::atomic<qint64> firedAfterMs = -1;
  QElapsedTimer clock;
  clock.start();
  platform::foundation::DispatchQueue::global().async([&] {
    timer.scheduledTimerWithTimeInterval(0.5, false, [&] {
      onMain = onMainThread();
      firedAfterMs = clock.elapsed();
      // Counted last, so the other two values are already stored when the waiting loop sees the
      // call.
      ++calls;
    });
  });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return calls > 0; }));
  EXPECT_GE(firedAfterMs, 450) << "a one-shot timer of half a second does not fire at once";
  // Longer than the interval, so a timer that wrongly repeated would fire again.
  testsupport::runLoopFor(0.7);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(onMain);
}

TEST(SBAppTimerTest, RepeatingTimerFiresUntilInvalidated) {
  SBAppTimer timer;
  int calls = 0;
  timer.scheduledTimerWithTimeInterval(0.02, 0.005, true, [&] { ++calls; });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return calls >= 3; }));
  timer.invalidate();
  const int atInvalidation = calls;
  testsupport::runLoopFor(0.1);
  EXPECT_EQ(calls, atInvalidation);
  EXPECT_EQ(timer.timer(), nullptr);
  // The block is released as well, and with it whatever it captured.
  EXPECT_FALSE(timer.finishedBlock());
}

TEST(SBAppTimerTest, InvalidatingBeforeTheTimerExistsLeavesNoLiveTimer) {
  SBAppTimer timer;
  int calls = 0;
  timer.scheduledTimerWithTimeInterval(0.01, true, [&] { ++calls; });
  // The loop has not turned since the call above, so the creation still pending must come to
  // nothing.
  timer.invalidate();
  testsupport::runLoopFor(0.1);
  EXPECT_EQ(timer.timer(), nullptr);
  EXPECT_EQ(calls, 0);
}

TEST(SBAppTimerTest, ReschedulingEndsTheEarlierTimer) {
  SBAppTimer timer;
  int first = 0;
  int second = 0;
  timer.scheduledTimerWithTimeInterval(0.01, true, [&] { ++first; });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return first > 0; }));
  // Held here so that its validity can still be asked after the replacement.
  auto earlier = timer.timer();
  timer.scheduledTimerWithTimeInterval(0.01, true, [&] { ++second; });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return second >= 3; }));
  EXPECT_FALSE(earlier->isValid());
  EXPECT_NE(timer.timer(), earlier);
}

TEST(SBAppTimerTest, DestroyingTheObjectCancelsItsTimer) {
  int calls = 0;
  // Declared outside the scope, as is the counter, so both can be checked once the owner is gone.
  std::shared_ptr<platform::foundation::Timer> live;
  {
    SBAppTimer timer;
    timer.scheduledTimerWithTimeInterval(0.01, true, [&] { ++calls; });
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return calls > 0; }));
    live = timer.timer();
  }
  const int atDestruction = calls;
  testsupport::runLoopFor(0.1);
  EXPECT_EQ(calls, atDestruction);
  EXPECT_FALSE(live->isValid());
}

}  // namespace
