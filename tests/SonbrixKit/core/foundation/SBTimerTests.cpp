/*
 * Tests a timer that is scheduled later from the run loop, not at the moment of the call. They
 * check pausing and resuming, invalidating before scheduling has happened, and that destroying the
 * owner releases both the block and the platform timer. Nothing fires unless the test turns the
 * run loop.
 */
#include "SonbrixKit/core/foundation/SBTimer.h"
#include "platform/foundation/Timer.h"
#include "tests/support/RunLoop.h"

#include <gtest/gtest.h>

namespace {

constexpr double tick = 0.01;

TEST(SBTimerTest, PausedTicksAreDroppedAndResumedOnesCallTheBlockAgain) {
  SBTimer timer;
  int ticks = 0;
  timer.scheduledTimerWithTimeInterval(tick, true, [&] { ++ticks; });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return ticks >= 2; }));
  // The platform timer is fetched only after ticks have arrived, since scheduling is deferred. The
  // same one must still be in use after resuming.
  const auto platformTimer = timer.timer();

  timer.pause();
  const int ticksWhenPaused = ticks;
  testsupport::runLoopFor(5 * tick);
  EXPECT_EQ(ticks, ticksWhenPaused);

  timer.resume();
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return ticks > ticksWhenPaused; }));
  EXPECT_EQ(timer.timer(), platformTimer);
}

TEST(SBTimerTest, InvalidatedBeforeItsDeferredSchedulingItNeverStarts) {
  SBTimer timer;
  int ticks = 0;
  timer.scheduledTimerWithTimeInterval(tick, true, [&] { ++ticks; });
  timer.invalidate();

  testsupport::runLoopFor(5 * tick);

  EXPECT_EQ(timer.timer(), nullptr);
  EXPECT_EQ(ticks, 0);
}

TEST(SBTimerTest, ARepeatingTimerKeepsNothingAliveOnceItsOwnerIsGone) {
  auto captured = std::make_shared<int>(0);
  std::weak_ptr<int> watched = captured;
  std::weak_ptr<platform::foundation::Timer> platformTimer;
  {
    SBTimer timer;
    timer.scheduledTimerWithTimeInterval(tick, true, [captured] { ++*captured; });
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return *captured > 0; }));
    platformTimer = timer.timer();
  }
  // With the test's own reference gone, only a surviving copy of the block could keep the integer
  // alive.
  captured.reset();
  testsupport::runLoopFor(2 * tick);

  EXPECT_TRUE(watched.expired());
  // Something else may still hold the platform timer for a while, but then it must be invalid.
  EXPECT_TRUE(platformTimer.expired() || !platformTimer.lock()->isValid());
}

TEST(SBTimerTest, AnOwnerDestroyedBeforeTheDeferredSchedulingLeavesNoTimer) {
  auto captured = std::make_shared<int>(0);
  std::weak_ptr<int> watched = captured;
  {
    // The run loop does not turn inside this scope, so the owner is gone before the deferred
    // scheduling can run.
    SBTimer timer;
    timer.scheduledTimerWithTimeInterval(tick, true, [captured] { ++*captured; });
  }
  captured.reset();
  testsupport::runLoopFor(5 * tick);

  EXPECT_TRUE(watched.expired());
}

}  // namespace
