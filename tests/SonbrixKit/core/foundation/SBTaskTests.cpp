/*
 * Runs tasks built from signals and records how their block is called: how often, with what, and
 * on which thread. An Outcome builds the task and collects the calls, while the tests turn the run
 * loop so that deliveries to the main thread can happen. Together they cover the normal endings,
 * cancelling, and resuming more than once.
 */
#include "SonbrixKit/core/foundation/SBTask.h"
#include "platform/foundation/DispatchQueue.h"
#include "tests/support/RunLoop.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

#include <gtest/gtest.h>

namespace {

using platform::foundation::Error;
using platform::reactive::Disposable;
using platform::reactive::Signal;
using platform::reactive::Subscriber;

bool onMainThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

// What the blocks of one task were called with, and where.
struct Outcome {
  int successes = 0;
  int failures = 0;
  QVariant value;
  std::optional<Error> error;
  bool allOnMainThread = true;

  // The block writes through this pointer, so the Outcome has to stay in place until the task can
  // no longer call it.
  std::shared_ptr<SBTask> taskFor(const Signal& signal) {
    return SBTask::taskFrom(signal, [this](const QVariant& v, const std::optional<Error>& e) {
      // Once false, this stays false, so a single call on another thread is not hidden by later
      // ones.
      allOnMainThread = allOnMainThread && onMainThread();
      value = v;
      error = e;
      ++(e ? failures : successes);
    });
  }
  bool ended() const { return successes + failures > 0; }
};

// A signal whose work runs on a worker thread, as an HTTP answer does.
Signal fromWorker(std::function<void(const Subscriber&)> send) {
  // One queue serves all calls and lives on between them. The lambdas below use it without
  // capturing it because it is static.
  static auto worker = platform::foundation::DispatchQueue::serial("test.sbtask.worker");
  return Signal::create([send](const Subscriber& subscriber) {
    // The work runs after this function has returned, so it takes its own copies of the sender and
    // subscriber.
    worker->async([send, subscriber] { send(subscriber); });
    return Disposable();
  });
}

TEST(SBTaskTest, BlocksRunOnceOnTheMainThreadWithTheFirstValueOrTheFailure) {
  struct Case {
    const char* name;
    std::function<void(const Subscriber&)> send;
    int successes;
    QVariant value;
    int failures;
  };
  const Error failure = Error::make("test", 3, "refused");
  // With two values only the first, 1, reaches the block, in one call. Completing without a value
  // still counts as a success, with an invalid QVariant.
  const std::vector<Case> cases = {
      {"two values", [](const Subscriber& s) { s.sendNext(1), s.sendNext(2), s.sendCompleted(); }, 1, 1, 0},
      {"no value", [](const Subscriber& s) { s.sendCompleted(); }, 1, QVariant(), 0},
      {"failure", [failure](const Subscriber& s) { s.sendError(failure); }, 0, QVariant(), 1},
  };
  for (const Case& c : cases) {
    Outcome outcome;
    // The returned pointer is dropped when this statement ends, so a resumed task must last
    // without help from its caller.
    outcome.taskFor(fromWorker(c.send))->resume();  // nobody holds the task

    ASSERT_TRUE(testsupport::runLoopUntil([&] { return outcome.ended(); })) << c.name;
    // Waiting a little longer gives a wrong second call time to show up in the counts.
    testsupport::runLoopFor(0.02);
    EXPECT_EQ(outcome.successes, c.successes) << c.name;
    EXPECT_EQ(outcome.failures, c.failures) << c.name;
    EXPECT_EQ(outcome.value, c.value) << c.name;
    EXPECT_TRUE(outcome.allOnMainThread) << c.name;
  }
}

TEST(SBTaskTest, CancelStopsTheWorkAndCallsNoBlock) {
  std::atomic<bool> workCancelled = false;
  Outcome outcome;
  // This signal never sends anything, so the flag can only be set by disposing of the
  // subscription.
  auto task = outcome.taskFor(
      Signal::create([&](const Subscriber&) { return Disposable::action([&] { workCancelled = true; }); }));
  task->resume();

  task->cancel();
  testsupport::runLoopFor(0.02);

  EXPECT_TRUE(workCancelled);
  EXPECT_FALSE(outcome.ended());
}

TEST(SBTaskTest, ResumingTwiceSubscribesOnce) {
  std::atomic<int> subscriptions = 0;
  Outcome outcome;
  auto task = outcome.taskFor(Signal::create([&](const Subscriber& subscriber) {
    ++subscriptions;
    subscriber.sendNext("answer");
    return Disposable();
  }));

  task->resume();
  task->resume();
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return outcome.ended(); }));
  // The earlier repeat came before the block had been seen to run, this one comes after it, and
  // neither may subscribe again.
  task->resume();

  EXPECT_EQ(subscriptions, 1);
  EXPECT_EQ(outcome.value, "answer");
}

}  // namespace
