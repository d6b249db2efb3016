#include "platform/reactive/ReactiveError.h"
#include "platform/reactive/Scheduler.h"
#include "platform/reactive/Signal.h"
#include "platform/reactive/Subject.h"
#include "platform/reactive/TestScheduler.h"
#include "tests/platform/reactive/EventRecorder.h"
#include "tests/support/RunLoop.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using platform::foundation::Error;
using platform::reactive::ReactiveErrorCode;
using platform::reactive::reactiveErrorDomain;
using platform::reactive::Scheduler;
using platform::reactive::Signal;
using platform::reactive::Subject;
using platform::reactive::TestScheduler;
using reactivetest::EventRecorder;
using reactivetest::list;

namespace {

// Values stamped with the virtual time at which they arrived.
Signal stamped(const Signal& signal, const std::shared_ptr<TestScheduler>& clock) {
  return signal.map([clock](const QVariant& value) { return list({value, clock->now()}); });
}

}  // namespace

TEST(TestSchedulerClock, RunsWorkInTimeOrderOnlyWhenTheClockReachesIt) {
  TestScheduler clock;
  QStringList ran;
  clock.after(2, [&] { ran << "two"; });
  clock.after(1, [&] {
    ran << "one";
    clock.after(0.5, [&] { ran << "one and a half"; });
  });
  clock.schedule([&] { ran << "now"; });
  clock.after(1.5, [&] { ran << "cancelled"; }).dispose();

  clock.advanceBy(0);
  EXPECT_EQ(ran, QStringList({"now"}));
  clock.advanceBy(1.6);
  EXPECT_EQ(ran, QStringList({"now", "one", "one and a half"}));
  EXPECT_DOUBLE_EQ(clock.now(), 1.6);
  EXPECT_EQ(clock.pendingCount(), 1);
  clock.runAll();
  EXPECT_EQ(ran.last(), QStringLiteral("two"));
}

TEST(SignalTiming, ThrottleSendsAValueOnlyAfterAQuietSpell) {
  auto clock = std::make_shared<TestScheduler>();
  Subject typed;
  EventRecorder recorder;
  recorder.record(stamped(typed.signal().throttle(1, clock), clock));
  typed.sendNext("a");
  clock->advanceBy(0.5);
  typed.sendNext("ab");
  clock->advanceBy(1.25);
  typed.sendNext("abc");
  clock->advanceBy(0.5);
  typed.sendNext("abcd");
  clock->advanceBy(0.25);
  typed.sendCompleted();

  // "a" and "abc" were replaced within the second; the pending "abcd" goes out at completion.
  EXPECT_EQ(recorder.values(), list({list({"ab", 1.5}), list({"abcd", 2.5})}));
  EXPECT_TRUE(recorder.completed());
}

TEST(SignalTiming, DelayShiftsValuesAndCompletionButNotFailures) {
  auto clock = std::make_shared<TestScheduler>();
  EventRecorder delayed;
  delayed.record(stamped(Signal::value(1), clock).delay(2, clock));
  clock->advanceBy(1.9);
  EXPECT_TRUE(delayed.values().isEmpty());
  clock->advanceBy(0.1);
  EXPECT_EQ(delayed.values(), list({list({1, 0.0})}));
  EXPECT_TRUE(delayed.completed());

  EventRecorder failed;
  failed.record(Signal::error(Error::make("test", 1, "broken")).delay(2, clock));
  EXPECT_TRUE(failed.error().has_value());
}

TEST(SignalTiming, TimeoutFailsASlowSignalAndLeavesAQuickOneAlone) {
  auto clock = std::make_shared<TestScheduler>();
  Subject slow;
  EventRecorder late, prompt;
  late.record(slow.signal().timeout(5, clock));
  prompt.record(Signal::value(1).timeout(5, clock));
  clock->advanceBy(4.9);
  EXPECT_FALSE(late.finished());
  clock->advanceBy(0.1);
  slow.sendNext(1);

  ASSERT_TRUE(late.error().has_value());
  EXPECT_EQ(late.error()->domain, reactiveErrorDomain);
  EXPECT_EQ(late.error()->code, static_cast<int>(ReactiveErrorCode::TimedOut));
  EXPECT_TRUE(late.values().isEmpty());
  EXPECT_TRUE(prompt.completed());
  EXPECT_EQ(clock->pendingCount(), 0);
}

TEST(SignalTiming, RetryWithDelayWaitsAsToldAndDeliversADeclinedFailureAtOnce) {
  auto clock = std::make_shared<TestScheduler>();
  const Error timedOut = Error::make("service", 8, "timed out");
  const Error refused = Error::make("service", 1, "refused");
  QList<double> attemptTimes;
  Error next = timedOut;
  const Signal request = Signal::defer([&] {
    attemptTimes.append(clock->now());
    return Signal::error(next);
  });
  auto growingDelay = [](const Error& error, int attempt) -> std::optional<double> {
    if (error.code != 8) return std::nullopt;
    return 2.0 * attempt;
  };
  EventRecorder recorder;
  recorder.record(request.retry(3, clock, growingDelay));
  clock->advanceBy(100);
  EXPECT_EQ(attemptTimes, QList<double>({0, 2, 6, 12}));
  EXPECT_EQ(recorder.error()->code, 8);

  attemptTimes.clear();
  next = refused;
  EventRecorder declined;
  declined.record(request.retry(3, clock, growingDelay));
  EXPECT_EQ(attemptTimes.size(), 1);
  EXPECT_EQ(declined.error()->code, 1);
}

TEST(SignalTiming, DeliverOnMainBringsEventsFromABackgroundSchedulerToTheMainThread) {
  const auto background = Scheduler::serial(QStringLiteral("test.reactive.background"));
  // Shared with the work, which may outlive a failed wait.
  struct Seen {
    std::atomic<bool> sentOffMain = false;
    std::atomic<int> onMain = 0;
    std::atomic<int> elsewhere = 0;
    std::atomic<bool> completed = false;
  };
  const auto seen = std::make_shared<Seen>();
  const Signal work = Signal::create([seen](const platform::reactive::Subscriber& subscriber) {
    seen->sentOffMain = QThread::currentThread() != QCoreApplication::instance()->thread();
    subscriber.sendNext(1);
    subscriber.sendCompleted();
    return platform::reactive::Disposable();
  });
  auto noteThread = [seen] { ++(Scheduler::main()->isCurrent() ? seen->onMain : seen->elsewhere); };
  work.subscribeOn(background)
      .deliverOn(Scheduler::main())
      .subscribe({[noteThread](const QVariant&) { noteThread(); },
                  {},
                  [noteThread, seen] {
                    noteThread();
                    seen->completed = true;
                  }});
  ASSERT_TRUE(testsupport::runLoopUntil([seen] { return seen->completed.load(); }));
  EXPECT_TRUE(seen->sentOffMain);
  EXPECT_EQ(seen->onMain, 2);
  EXPECT_EQ(seen->elsewhere, 0);
}

TEST(SignalTiming, DisposingBeforeTheSchedulerRunsSkipsTheSubscription) {
  auto clock = std::make_shared<TestScheduler>();
  int runs = 0;
  const Signal work = Signal::defer([&] {
    ++runs;
    return Signal::value(1);
  });
  EventRecorder recorder;
  recorder.record(work.subscribeOn(clock)).dispose();
  clock->runAll();
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(recorder.values().isEmpty());
}
