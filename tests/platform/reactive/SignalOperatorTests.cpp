#include "platform/reactive/ReplaySubject.h"
#include "platform/reactive/Signal.h"
#include "platform/reactive/Subject.h"
#include "tests/platform/reactive/EventRecorder.h"

#include <gtest/gtest.h>

#include <functional>

using platform::foundation::Error;
using platform::reactive::Disposable;
using platform::reactive::ReplaySubject;
using platform::reactive::Signal;
using platform::reactive::Subject;
using platform::reactive::Subscriber;
using reactivetest::EventRecorder;
using reactivetest::list;

namespace {

Signal values(std::initializer_list<QVariant> values) {
  QList<Signal> each;
  for (const QVariant& value : values) each.append(Signal::value(value));
  return Signal::concat(each);
}

const Error broken = Error::make("test", 3, "broken");

}  // namespace

TEST(SignalOperators, ValueOperatorsOnAFiniteSignal) {
  struct Case {
    const char* name;
    std::function<Signal(const Signal&)> apply;
    QVariantList expected;
  };
  const Signal source = values({1, 1, 2, QVariant(), 3, 3, 1});
  const Case cases[] = {
      {"map", [](const Signal& s) { return s.ignoreNone().map([](const QVariant& v) { return v.toInt() * 10; }); },
       list({10, 10, 20, 30, 30, 10})},
      {"filter", [](const Signal& s) { return s.filter([](const QVariant& v) { return v.toInt() > 1; }); },
       list({2, 3, 3})},
      {"ignoreNone", [](const Signal& s) { return s.ignoreNone(); }, list({1, 1, 2, 3, 3, 1})},
      {"ignoreValues", [](const Signal& s) { return s.ignoreValues(); }, {}},
      {"take", [](const Signal& s) { return s.take(2); }, list({1, 1})},
      {"take none", [](const Signal& s) { return s.take(0); }, {}},
      {"skip", [](const Signal& s) { return s.skip(4); }, list({3, 3, 1})},
      {"distinctUntilChanged", [](const Signal& s) { return s.distinctUntilChanged(); },
       list({1, 2, QVariant(), 3, 1})},
      {"distinct keeps a text that equals a number",
       [](const Signal&) {
         return values({1, QStringLiteral("1")}).distinctUntilChanged();
       },
       list({1, QStringLiteral("1")})},
      {"startWith", [](const Signal& s) { return s.take(1).startWith(0); }, list({0, 1})},
      {"collect", [](const Signal& s) { return s.skip(5).collect(); }, list({list({3, 1})})},
      {"concat",
       [](const Signal& s) {
         return s.take(1).concat(values({7, 8}));
       },
       list({1, 7, 8})},
      {"merge", [](const Signal& s) { return s.take(1).merge(values({9})); }, list({1, 9})},
      {"then", [](const Signal& s) { return s.then([] { return values({5}); }); }, list({5})},
      {"flattenMap",
       [](const Signal& s) {
         return s.take(3).flattenMap([](const QVariant& v) { return values({v, v.toInt() + 100}); });
       },
       list({1, 101, 1, 101, 2, 102})},
      {"combineLatest",
       [](const Signal& s) {
         return Signal::combineLatest({s.take(2), values({7})});
       },
       list({list({1, 7})})},
      {"zip",
       [](const Signal& s) {
         return Signal::zip({s.skip(2), values({7, 8})});
       },
       list({list({2, 7}), list({QVariant(), 8})})},
      {"catchTo passes values", [](const Signal& s) { return s.take(1).catchTo(values({0})); }, list({1})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventRecorder recorder;
    recorder.record(c.apply(source));
    EXPECT_EQ(recorder.values(), c.expected);
    EXPECT_TRUE(recorder.completed());
    EXPECT_FALSE(recorder.error());
  }
}

TEST(SignalOperators, StaticSignalsSendWhatTheySay) {
  EventRecorder value, empty, error, never;
  value.record(Signal::value(4));
  empty.record(Signal::empty());
  error.record(Signal::error(broken));
  never.record(Signal::never());
  EXPECT_EQ(value.values(), list({4}));
  EXPECT_TRUE(value.completed());
  EXPECT_TRUE(empty.completed() && empty.values().isEmpty());
  EXPECT_EQ(error.error()->code, 3);
  EXPECT_FALSE(never.finished());

  int built = 0;
  const Signal deferred = Signal::defer([&] { return Signal::value(++built); });
  EXPECT_EQ(built, 0);
  EventRecorder first, second;
  first.record(deferred);
  second.record(deferred);
  EXPECT_EQ(second.values(), list({2}));
}

TEST(SignalOperators, CombineLatestAndZipFollowTheirSourcesInOrder) {
  Subject left, right;
  EventRecorder combined, zipped;
  combined.record(Signal::combineLatest({left.signal(), right.signal()}));
  zipped.record(Signal::zip({left.signal(), right.signal()}));
  left.sendNext(1);
  left.sendNext(2);
  right.sendNext(QStringLiteral("a"));
  left.sendNext(3);
  right.sendNext(QStringLiteral("b"));
  left.sendCompleted();
  EXPECT_FALSE(combined.completed());
  right.sendCompleted();

  EXPECT_EQ(combined.values(), list({list({2, "a"}), list({3, "a"}), list({3, "b"})}));
  EXPECT_TRUE(combined.completed());
  EXPECT_EQ(zipped.values(), list({list({1, "a"}), list({2, "b"})}));
  EXPECT_TRUE(zipped.completed());
}

TEST(SignalOperators, SwitchToLatestFollowsOnlyTheNewestInnerSignal) {
  Subject outer, first, second;
  EventRecorder recorder;
  recorder.record(outer.signal().switchToLatest());
  outer.sendNext(QVariant::fromValue(first.signal()));
  first.sendNext(1);
  outer.sendNext(QVariant::fromValue(second.signal()));
  first.sendNext(2);
  second.sendNext(3);
  outer.sendCompleted();
  EXPECT_FALSE(recorder.completed());
  first.sendCompleted();
  EXPECT_FALSE(recorder.completed());
  second.sendCompleted();

  EXPECT_EQ(recorder.values(), list({1, 3}));
  EXPECT_TRUE(recorder.completed());
}

TEST(SignalOperators, FlattenMapAndMergeEndWhenEverySourceHasAndFailWithAny) {
  Subject outer, inner;
  EventRecorder recorder;
  recorder.record(outer.signal().flattenMap([&](const QVariant&) { return inner.signal(); }));
  outer.sendNext(1);
  outer.sendCompleted();
  inner.sendNext(5);
  EXPECT_FALSE(recorder.completed());
  inner.sendCompleted();
  EXPECT_EQ(recorder.values(), list({5}));
  EXPECT_TRUE(recorder.completed());

  Subject a, b;
  EventRecorder merged;
  merged.record(Signal::merge({a.signal(), b.signal()}));
  a.sendNext(1);
  b.sendError(broken);
  a.sendNext(2);
  EXPECT_EQ(merged.values(), list({1}));
  EXPECT_EQ(merged.error()->code, broken.code);
}

TEST(SignalOperators, TakeUntilCompletesOnTheTriggerAndDisposesTheSource) {
  Subject trigger;
  int cancelled = 0;
  std::optional<Subscriber> source;
  const Signal work = Signal::create([&](const Subscriber& subscriber) {
    source = subscriber;
    return Disposable::action([&] { ++cancelled; });
  });
  EventRecorder recorder;
  recorder.record(work.takeUntil(trigger.signal()));
  source->sendNext(1);
  trigger.sendNext(true);
  source->sendNext(2);
  EXPECT_EQ(recorder.values(), list({1}));
  EXPECT_TRUE(recorder.completed());
  EXPECT_EQ(cancelled, 1);
}

TEST(SignalOperators, SideEffectsRunBeforeTheEventAndFinallyAfterTheEnd) {
  QStringList order;
  for (const bool fails : {false, true}) {
    order.clear();
    const Signal source = fails ? Signal::value(1).concat(Signal::error(broken)) : Signal::value(1);
    source.doNext([&](const QVariant&) { order << "doNext"; })
        .doError([&](const Error&) { order << "doError"; })
        .doCompleted([&] { order << "doCompleted"; })
        .finally([&] { order << "finally"; })
        .subscribe({[&](const QVariant&) { order << "next"; }, [&](const Error&) { order << "error"; },
                    [&] { order << "completed"; }});
    const QStringList expected = fails ? QStringList{"doNext", "next", "doError", "error", "finally"}
                                       : QStringList{"doNext", "next", "doCompleted", "completed", "finally"};
    EXPECT_EQ(order, expected);
  }
}

TEST(SignalOperators, CatchReplacesAFailureWithAnotherSignal) {
  EventRecorder recorder;
  Error seen;
  recorder.record(Signal::value(1).concat(Signal::error(broken)).catchError([&](const Error& error) {
    seen = error;
    return Signal::value(2);
  }));
  EXPECT_EQ(recorder.values(), list({1, 2}));
  EXPECT_TRUE(recorder.completed());
  EXPECT_EQ(seen.domain, QStringLiteral("test"));
}

TEST(SignalOperators, RetrySubscribesAgainUpToItsCount) {
  for (const int failuresBeforeSuccess : {0, 2, 3, 5}) {
    SCOPED_TRACE(failuresBeforeSuccess);
    int attempts = 0;
    const Signal flaky = Signal::defer(
        [&] { return ++attempts <= failuresBeforeSuccess ? Signal::error(broken) : Signal::value(attempts); });
    EventRecorder recorder;
    recorder.record(flaky.retry(3));
    const bool succeeds = failuresBeforeSuccess <= 3;
    EXPECT_EQ(attempts, succeeds ? failuresBeforeSuccess + 1 : 4);
    EXPECT_EQ(recorder.completed(), succeeds);
    EXPECT_EQ(recorder.error().has_value(), !succeeds);
  }
}

TEST(SignalOperators, ReplayLazilySharesOneSubscriptionMadeByTheFirstSubscriber) {
  int runs = 0;
  const Signal work = Signal::defer([&] {
    ++runs;
    return Signal::value(runs);
  });
  const Signal shared = work.replayLazily();
  EXPECT_EQ(runs, 0);
  EventRecorder first, second;
  first.record(shared);
  second.record(shared);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(second.values(), list({1}));
  EXPECT_TRUE(second.completed());

  Subject source;
  const Signal last = source.signal().replayLast();
  source.sendNext(1);
  source.sendNext(2);
  EventRecorder late;
  late.record(last);
  source.sendNext(3);
  EXPECT_EQ(late.values(), list({2, 3}));
}

TEST(SignalOperators, AReplaySubjectGivesLateSubscribersItsLastValuesAndItsEnd) {
  ReplaySubject subject(2);
  subject.sendNext(1);
  subject.sendNext(2);
  subject.sendNext(3);
  subject.sendError(broken);
  EventRecorder late;
  late.record(subject.signal());
  EXPECT_EQ(late.values(), list({2, 3}));
  EXPECT_EQ(late.error()->code, broken.code);
}
