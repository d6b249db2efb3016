/*
 * Checks the order, thread and lifetime rules of dispatch queues and timers. A test hands work
 * over, then either blocks in sync or turns the run loop until a flag shows that the work ran; the
 * main queue and real-time timers are served by that loop. Flags written on other threads are
 * atomic, while timer callbacks run on the test's own thread and use plain variables. The last
 * test replaces real time with a clock that moves only when told.
 */
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Timer.h"
#include "tests/support/RunLoop.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using platform::foundation::DispatchQueue;
using platform::foundation::Timer;
using testsupport::runLoopUntil;

TEST(DispatchQueue, SerialQueueRunsInOrderOffTheMainThread) {
  auto queue = DispatchQueue::serial(QStringLiteral("test.serial"));
  std::vector<int> order;
  std::atomic<bool> sawMainThread = false;
  std::atomic<bool> wasCurrent = true;
  for (int i = 0; i < 100; ++i) {
    queue->async([&, i] {
      order.push_back(i);
      if (QThread::currentThread() == QCoreApplication::instance()->thread()) sawMainThread = true;
      // Once false it stays false, so a single item that does not see its queue as current fails
      // the test.
      wasCurrent = wasCurrent && queue->isCurrent();
    });
  }
  // The empty item waits behind the hundred before it, so when sync returns they are done and the
  // plain vector can be read without a lock.
  queue->sync([] {});
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
  EXPECT_FALSE(sawMainThread);
  EXPECT_TRUE(wasCurrent);
  EXPECT_FALSE(queue->isCurrent());
}

TEST(DispatchQueue, AWorkItemMayDropTheLastReferenceToItsOwnQueue) {
  std::weak_ptr<DispatchQueue> watched;
  std::atomic<bool> released = false;
  std::atomic<bool> queueOutlivedTheItem = false;
  std::atomic<bool> laterItemRan = false;
  {
    auto queue = DispatchQueue::serial(QStringLiteral("test.self"));
    watched = queue;
    DispatchQueue* raw = queue.get();
    // The reference sits in a shared box because a lambda's captured copies are const: the item
    // cannot reset a captured pointer, but it can reset the one inside the box.
    auto lastReference = std::make_shared<std::shared_ptr<DispatchQueue>>(queue);
    raw->async([&, lastReference, raw] {
      while (!released) std::this_thread::yield();
      lastReference->reset();
      // No reference is left here, yet the queue must stay usable until the running item returns.
      queueOutlivedTheItem = raw->isCurrent() && raw->label() == QStringLiteral("test.self");
    });
    raw->async([&] { laterItemRan = true; });
    queue.reset();
    // Set only after the test's own reference is gone; otherwise the item could drop one that is
    // not the last.
    released = true;
  }
  ASSERT_TRUE(runLoopUntil([&] { return laterItemRan.load() && watched.expired(); }));
  EXPECT_TRUE(queueOutlivedTheItem);
}

TEST(DispatchQueue, ASerialQueueReleasedByItsOwnWorkStillRunsWhatWasQueued) {
  auto queue = DispatchQueue::serial(QStringLiteral("test.released"));
  std::atomic<bool> released = false;
  std::atomic<bool> ranAfter = false;
  // The first item ends up holding the last reference: the queue goes when that item does.
  queue->async([last = queue, &released] {
    while (!released) std::this_thread::yield();
  });
  queue->async([&] { ranAfter = true; });
  // Comes before the flag, or the first item might end while the test still holds the queue, and
  // the last release would happen on this thread instead.
  queue.reset();
  released = true;
  EXPECT_TRUE(runLoopUntil([&] { return ranAfter.load(); }));
}

TEST(DispatchQueue, MainQueueWorkFromAnotherThreadRunsOnTheMainThread) {
  std::atomic<bool> ranOnMain = false;
  std::atomic<bool> done = false;
  DispatchQueue::global().async([&] {
    DispatchQueue::main().async([&] {
      ranOnMain = DispatchQueue::main().isCurrent();
      // Written after ranOnMain, so a test that sees done also sees the final answer.
      done = true;
    });
  });
  ASSERT_TRUE(runLoopUntil([&] { return done.load(); }));
  EXPECT_TRUE(ranOnMain);
}

TEST(DispatchQueue, AsyncAfterWaitsAtLeastTheDelay) {
  auto queue = DispatchQueue::serial(QStringLiteral("test.after"));
  std::atomic<bool> fired = false;
  QElapsedTimer clock;
  clock.start();
  queue->asyncAfter(0.05, [&] { fired = true; });
  ASSERT_TRUE(runLoopUntil([&] { return fired.load(); }));
  // The clock starts before the call, and 45 leaves 5 ms of slack below the 50 ms asked for.
  // Lateness is not checked.
  EXPECT_GE(clock.elapsed(), 45);
}

TEST(Timer, OneShotFiresOnceOnTheMainThread) {
  int calls = 0;
  bool onMain = false;
  auto timer = Timer::scheduled(0.02, false, [&] {
    ++calls;
    onMain = DispatchQueue::main().isCurrent();
  });
  ASSERT_TRUE(runLoopUntil([&] { return calls > 0; }));
  // Four more intervals, time enough for a timer that wrongly repeats to fire again.
  testsupport::runLoopFor(0.08);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(onMain);
  EXPECT_FALSE(timer->isValid());
}

TEST(Timer, RepeatingTimerFiresUntilInvalidated) {
  int calls = 0;
  // Declared apart from its assignment so that the callback, which captures it by reference, can
  // invalidate the timer from inside its own third call.
  std::shared_ptr<Timer> timer;
  timer = Timer::scheduled(0.01, true, [&] {
    if (++calls == 3) timer->invalidate();
  });
  ASSERT_TRUE(runLoopUntil([&] { return calls >= 3; }));
  testsupport::runLoopFor(0.05);
  EXPECT_EQ(calls, 3);
}

TEST(Timer, ScheduledTimerStaysAliveWithoutAnOwner) {
  bool fired = false;
  // The returned pointer is dropped at once, so something other than the caller must keep the
  // timer until it fires.
  Timer::scheduled(0.01, false, [&] { fired = true; });
  EXPECT_TRUE(runLoopUntil([&] { return fired; }));
}

TEST(Timer, OnAVirtualClockTimersFireInTimeOrderOnlyAsTheClockAdvances) {
  // Stands before the timers so that they are scheduled on its time.
  platform::foundation::VirtualTimerClock clock;
  std::vector<std::pair<QString, double>> fired;
  const auto note = [&](const QString& name) { fired.emplace_back(name, clock.now()); };
  std::shared_ptr<Timer> repeating;
  repeating = Timer::scheduled(0.1, true, [&] {
    note("repeat");
    // True only at the second repeat, at 0.2, which puts the nested timer at 0.25. That ties with
    // "once", which was scheduled earlier and so comes first.
    if (fired.size() == 2) Timer::scheduled(0.05, false, [&] { note("nested"); });
  });
  Timer::scheduled(0.25, false, [&] { note("once"); });
  const auto cancelled = Timer::scheduled(0.15, false, [&] { note("cancelled"); });
  cancelled->invalidate();

  testsupport::runLoopFor(0.3);
  EXPECT_TRUE(fired.empty()) << "the run loop alone moves no virtual time";
  // Runs the repeats due at 0.1 and 0.2 in one step; within each callback now() reads that timer's
  // due time, not the end of the step.
  clock.advanceBy(0.2);
  clock.advanceBy(0.1);
  repeating->invalidate();
  // Moves from 0.3 to 1.3, where an invalidated repeating timer must add nothing.
  clock.advanceBy(1);
  const std::vector<std::pair<QString, double>> expected = {
      {"repeat", 0.1}, {"repeat", 0.2}, {"once", 0.25}, {"nested", 0.25}, {"repeat", 0.3}};
  ASSERT_EQ(fired.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(fired[i].first, expected[i].first) << i;
    // Times are sums of doubles, and 0.1 added up need not equal 0.3 exactly.
    EXPECT_NEAR(fired[i].second, expected[i].second, 1e-9) << i;
  }
}
