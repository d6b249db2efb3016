/*
 * Checks commands, which run a block per execution and report its progress as signals, and
 * observable properties, which send their value to subscribers. Recorders subscribe before the
 * executions start, so they catch the starting state as well as the changes. A helper holds each
 * execution open through a subject, which lets a test decide when it completes or fails. The
 * property tests cover repeated values, the end of a property's life and bindings.
 */
#include "platform/reactive/Command.h"
#include "platform/reactive/ObservableProperty.h"
#include "platform/reactive/ReactiveError.h"
#include "platform/reactive/Subject.h"
#include "tests/platform/reactive/EventRecorder.h"

#include <gtest/gtest.h>

using platform::foundation::Error;
using platform::reactive::Command;
using platform::reactive::ObservableProperty;
using platform::reactive::ReactiveErrorCode;
using platform::reactive::Signal;
using platform::reactive::Subject;
using reactivetest::EventRecorder;
using reactivetest::list;

namespace {

// A command whose executions stay open until the test finishes them.
struct HeldCommand {
  QList<Subject> runs;
  // Each run sends its input at once, then stays open until the matching subject ends: execute(1)
  // sends 1 and waits for runs[0]. The block refers to this object, so the object must stay where
  // it is while the command is in use.
  Command command{[this](const QVariant& input) {
    Subject run;
    runs.append(run);
    return Signal::value(input).concat(run.signal());
  }};
};

}  // namespace

TEST(CommandExecution, RefusesASecondExecutionWhileOneRuns) {
  HeldCommand held;
  EventRecorder executing, enabled, first, refused, afterwards;
  executing.record(held.command.executing());
  enabled.record(held.command.enabled());

  first.record(held.command.execute(1));
  // The refused call never reaches the block, which is why three calls leave only two entries in
  // runs.
  refused.record(held.command.execute(2));
  held.runs[0].sendCompleted();
  afterwards.record(held.command.execute(3));

  EXPECT_EQ(held.runs.size(), 2);
  EXPECT_EQ(first.values(), list({1}));
  EXPECT_TRUE(first.completed());
  ASSERT_TRUE(refused.error().has_value());
  EXPECT_EQ(refused.error()->code, static_cast<int>(ReactiveErrorCode::CommandNotEnabled));
  EXPECT_EQ(afterwards.values(), list({3}));
  // The first value is the idle state on subscribing, then true and false for run 1, then true for
  // run 3, which is still open. The refused call adds nothing, and enabled mirrors this list.
  EXPECT_EQ(executing.values(), list({false, true, false, true}));
  EXPECT_EQ(enabled.values(), list({true, false, true, false}));
}

TEST(CommandExecution, ConcurrentExecutionsRunWhenAllowed) {
  HeldCommand held;
  held.command.setAllowsConcurrentExecution(true);
  EventRecorder first, second;
  first.record(held.command.execute(1));
  second.record(held.command.execute(2));
  EXPECT_EQ(held.runs.size(), 2);
  EXPECT_TRUE(held.command.isEnabled());
  held.runs[0].sendCompleted();
  // One of two runs has ended; the command counts as executing until the last one does.
  EXPECT_TRUE(held.command.isExecuting());
  held.runs[1].sendCompleted();
  EXPECT_FALSE(held.command.isExecuting());
}

TEST(CommandExecution, ReportsEachExecutionAndItsFailure) {
  HeldCommand held;
  EventRecorder executions, errors, execution;
  executions.record(held.command.executionSignals());
  errors.record(held.command.errors());
  execution.record(held.command.execute(1));
  held.runs[0].sendError(Error::make("service", 10, "signed out"));

  ASSERT_EQ(executions.values().size(), 1);
  EventRecorder replayed;
  // The execution is already over when this recorder subscribes, yet it still gets the value 1, so
  // execution signals replay what they sent.
  replayed.record(executions.values()[0].value<Signal>());
  EXPECT_EQ(replayed.values(), list({1}));
  EXPECT_TRUE(replayed.completed());  // the failure goes to `errors`, not to the execution signals
  ASSERT_EQ(errors.values().size(), 1);
  EXPECT_EQ(errors.values()[0].value<Error>().code, 10);
  EXPECT_EQ(execution.error()->code, 10);
  EXPECT_FALSE(held.command.isExecuting());
}

TEST(CommandExecution, TheEnabledSignalGatesExecution) {
  ObservableProperty formValid(false);
  int runs = 0;
  Command command(
      [&](const QVariant&) {
        ++runs;
        return Signal::empty();
      },
      formValid.signal());
  EventRecorder enabled, refused;
  enabled.record(command.enabled());
  refused.record(command.execute());
  formValid.setValue(true);
  // Nobody subscribes to the returned signal, and the block runs all the same.
  command.execute();

  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(refused.error().has_value());
  // Disabled by the form, enabled by it, then disabled while its one execution ran.
  EXPECT_EQ(enabled.values(), list({false, true, false, true}));
}

TEST(ObservableProperties, SendTheCurrentValueThenEveryAssignment) {
  EventRecorder withCurrent, changes;
  {
    ObservableProperty token(QStringLiteral("a"));
    withCurrent.record(token.signal());
    changes.record(token.changes());
    token.setValue(QStringLiteral("b"));
    // Assigning an equal value is still sent, so both lists below hold "b" twice.
    token.setValue(QStringLiteral("b"));
    EXPECT_EQ(token.get<QString>(), QStringLiteral("b"));
  }
  EXPECT_EQ(withCurrent.values(), list({"a", "b", "b"}));
  EXPECT_EQ(changes.values(), list({"b", "b"}));
  // Leaving the inner scope destroyed the property, and that completes its signal.
  EXPECT_TRUE(withCurrent.completed());
}

TEST(ObservableProperties, ABindingAssignsEachValueUntilDisposed) {
  ObservableProperty title;
  Subject names;
  const auto binding = title.bind(names.signal());
  names.sendNext(QStringLiteral("Feed"));
  EXPECT_EQ(title.value(), QVariant(QStringLiteral("Feed")));
  // Disposing the binding ends the assignments but leaves the last value in the property.
  binding.dispose();
  names.sendNext(QStringLiteral("Other"));
  EXPECT_EQ(title.value(), QVariant(QStringLiteral("Feed")));
}
