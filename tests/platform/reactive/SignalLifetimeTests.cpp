/*
 * Checks when a signal's work starts, when it is cancelled and what still gets through after the
 * end. A helper stands in for the work: it counts runs and cancellations and keeps the latest
 * subscriber, through which the tests send events by hand. The tests then end a subscription by
 * disposal, error or completion, also from inside a handler and from a second thread. The last two
 * cover disposables that hold others and subjects with subscribers that come and go.
 */
#include "platform/reactive/CompoundDisposable.h"
#include "platform/reactive/SerialDisposable.h"
#include "platform/reactive/Signal.h"
#include "platform/reactive/Subject.h"
#include "tests/platform/reactive/EventRecorder.h"
#include "tests/support/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using platform::foundation::Error;
using platform::reactive::CompoundDisposable;
using platform::reactive::Disposable;
using platform::reactive::SerialDisposable;
using platform::reactive::Signal;
using platform::reactive::Subject;
using platform::reactive::Subscriber;
using reactivetest::EventRecorder;
using reactivetest::list;

namespace {

// Work that counts its runs and cancellations and keeps its subscriber for the
// test to send through, as a network request keeps its callback.
struct CountedWork {
  std::atomic<int> runs = 0;
  std::atomic<int> cancels = 0;
  // Each new subscription overwrites this, so it refers to the most recent subscriber only.
  std::optional<Subscriber> last;

  Signal signal() {
    return Signal::create([this](const Subscriber& subscriber) {
      ++runs;
      last = subscriber;
      // The returned action runs when the subscription ends, whether by disposal, error or
      // completion.
      return Disposable::action([this] { ++cancels; });
    });
  }
};

}  // namespace

TEST(SignalLifetime, NothingRunsUntilSubscribedAndEachSubscriptionRunsTheWorkAgain) {
  CountedWork work;
  const Signal signal = work.signal().map([](const QVariant& value) { return value.toInt() * 2; });
  EXPECT_EQ(work.runs, 0);

  EventRecorder first;
  EventRecorder second;
  first.record(signal);
  work.last->sendNext(1);
  second.record(signal);
  // The second subscription has replaced last, so this 2 reaches only the second recorder, doubled
  // to 4. The first keeps its single 2, from the 1 sent before.
  work.last->sendNext(2);

  EXPECT_EQ(work.runs, 2);
  EXPECT_EQ(first.values(), list({2}));
  EXPECT_EQ(second.values(), list({4}));
}

TEST(SignalLifetime, DisposingCancelsTheWorkAndStopsDelivery) {
  CountedWork work;
  EventRecorder recorder;
  // The filter lets everything pass. It is there to put an operator in between, so that disposal
  // has to travel through it to the work.
  const Disposable subscription = recorder.record(work.signal().filter([](const QVariant&) { return true; }));
  work.last->sendNext(1);

  subscription.dispose();
  work.last->sendNext(2);
  work.last->sendCompleted();
  // A second disposal does nothing, so the cancel count stays at 1.
  subscription.dispose();

  EXPECT_EQ(work.cancels, 1);
  EXPECT_EQ(recorder.values(), list({1}));
  EXPECT_FALSE(recorder.finished());
  EXPECT_TRUE(work.last->isDisposed());
}

TEST(SignalLifetime, ErrorAndCompletionEndTheSubscriptionAndRunTheCancelAction) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "error" : "completion");
    CountedWork work;
    EventRecorder recorder;
    recorder.record(work.signal());
    if (fails) {
      work.last->sendError(Error::make("test", 7, "broken"));
    } else {
      work.last->sendCompleted();
    }
    // Events sent after the end are dropped, and the late completion does not turn a failure into
    // a completed one.
    work.last->sendNext(1);
    work.last->sendCompleted();

    EXPECT_EQ(work.cancels, 1);
    EXPECT_TRUE(recorder.values().isEmpty());
    EXPECT_EQ(recorder.completed(), !fails);
    EXPECT_EQ(recorder.error().has_value(), fails);
  }
}

TEST(SignalLifetime, AHandlerMayDisposeItsOwnSubscription) {
  CountedWork work;
  QVariantList seen;
  Disposable subscription;
  // The handler uses the variable being assigned here. That works because the work sends nothing
  // while it is being subscribed to, so the variable is set before the first value.
  subscription = work.signal().subscribeNext([&](const QVariant& value) {
    seen.append(value);
    subscription.dispose();
  });
  work.last->sendNext(1);
  work.last->sendNext(2);
  EXPECT_EQ(seen, list({1}));
  EXPECT_EQ(work.cancels, 1);
}

TEST(SignalLifetime, DisposingFromAnotherThreadStopsADeliveringThread) {
  CountedWork work;
  std::atomic<int> delivered = 0;
  const Disposable subscription = work.signal().subscribeNext([&](const QVariant&) { ++delivered; });
  // Copied before the thread starts, so the producer does not touch the work's own field.
  const Subscriber sender = *work.last;
  std::atomic<bool> stop = false;
  std::thread producer([&] {
    while (!stop) sender.sendNext(1);
  });
  // The outcome is kept and asserted only after the join. An early return here would destroy a
  // running thread, which ends the program.
  const bool delivering = testsupport::runLoopUntil([&] { return delivered >= 1000; });

  subscription.dispose();
  const int atDisposal = delivered;
  stop = true;
  producer.join();

  ASSERT_TRUE(delivering);
  // A delivery already under way when the other thread disposed may finish.
  EXPECT_LE(delivered - atDisposal, 1);
  EXPECT_EQ(work.cancels, 1);
}

TEST(Disposables, CompoundAndSerialDisposeWhatTheyHoldOnceAndWhatArrivesLate) {
  int disposed = 0;
  auto counting = [&] { return Disposable::action([&] { ++disposed; }); };

  CompoundDisposable compound;
  compound.add(counting());
  compound.add(counting());
  compound.dispose();
  compound.dispose();
  EXPECT_EQ(disposed, 2);
  // The compound is already disposed, so what is added now is disposed on arrival, raising the
  // count from 2 to 3.
  compound.add(counting());
  EXPECT_EQ(disposed, 3);

  disposed = 0;
  SerialDisposable serial;
  serial.set(counting());
  serial.set(counting());
  EXPECT_EQ(disposed, 1);  // the replaced one
  serial.dispose();
  EXPECT_EQ(disposed, 2);
  // A disposed serial also disposes a late arrival at once.
  serial.set(counting());
  EXPECT_EQ(disposed, 3);
}

TEST(Subjects, SendToPresentSubscribersAndTellLateOnesTheEnd) {
  Subject subject;
  EventRecorder early;
  early.record(subject.signal());
  subject.sendNext(1);
  EventRecorder middle;
  const Disposable middleSubscription = middle.record(subject.signal());
  subject.sendNext(2);
  middleSubscription.dispose();
  subject.sendNext(3);
  subject.sendCompleted();
  subject.sendNext(4);
  EventRecorder late;
  // Subscribing after the end brings the completion but none of the earlier values.
  late.record(subject.signal());

  EXPECT_EQ(early.values(), list({1, 2, 3}));
  EXPECT_TRUE(early.completed());
  EXPECT_EQ(middle.values(), list({2}));
  EXPECT_TRUE(late.values().isEmpty());
  EXPECT_TRUE(late.completed());
}
