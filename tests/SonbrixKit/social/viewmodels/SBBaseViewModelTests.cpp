/*
 * Checks the commands that view models offer: select, done and cancel. Select and cancel are
 * optional and are made on the first read at which they make sense, then kept, so the tests read
 * them repeatedly while conditions change. Done and cancel act on a modal flow's manager, and the
 * main queue has to be drained before their effect on the screens and the manager's stack can be
 * seen.
 */
#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"

#include "tests/SonbrixKit/social/viewmodels/ViewManagerFixture.h"
#include "tests/platform/reactive/EventRecorder.h"

using platform::reactive::Signal;
using reactivetest::EventRecorder;

namespace {
// Selecting it runs a signal that counts its subscriptions, once `selectable` is set.
struct SelectableViewModel : SBBaseViewModel {
  using SBBaseViewModel::SBBaseViewModel;
  // Keeps two counts apart: signalRequests grows each time the signal is asked for, while runs
  // grows on each subscription, because the work sits inside defer.
  std::optional<Signal> selectSignal() override {
    ++signalRequests;
    if (!selectable) return std::nullopt;
    return Signal::defer([this] {
      ++runs;
      return Signal::value(runs);
    });
  }
  bool selectable = false;
  int signalRequests = 0;
  int runs = 0;
};

using NavigateableViewModelTest = ViewManagerFixture;
}  // namespace

TEST(BaseViewModelTest, SelectCommandExistsOnceThereIsSelectWorkAndRunsItAnewOnEachExecution) {
  const auto viewModel = std::make_shared<SelectableViewModel>(nullptr);
  EXPECT_EQ(viewModel->trackingViewController(), "");
  EXPECT_FALSE(viewModel->selectCommand().has_value());
  EXPECT_FALSE(viewModel->selectCommand().has_value());
  EXPECT_EQ(viewModel->signalRequests, 2) << "asks again while there is nothing to select";

  viewModel->selectable = true;
  ASSERT_TRUE(viewModel->selectCommand().has_value());
  EventRecorder first, second;
  first.record(viewModel->selectCommand()->execute());
  second.record(viewModel->selectCommand()->execute());

  // Two reads found nothing to select and the third made the command. The reads after that reuse
  // it, so the count stays at 3 although the work runs twice.
  EXPECT_EQ(viewModel->signalRequests, 3) << "the signal is obtained once, when the command is made";
  EXPECT_EQ(first.values(), reactivetest::list({1}));
  EXPECT_EQ(second.values(), reactivetest::list({2}));
}

TEST_F(NavigateableViewModelTest, DoneClosesTheLevelAndSendsOneEmptyValue) {
  const auto flow = presentModalFlow();
  const auto viewModel = make<standins::CommentsViewModel>(flow);
  EventRecorder done;

  done.record(viewModel->doneCommand().execute());
  drainMainQueue();

  // The list holds one null value, which is not the same as no value; cancel, further down, sends
  // none at all.
  EXPECT_EQ(done.values(), reactivetest::list({QVariant()}));
  EXPECT_TRUE(done.completed());
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_TRUE(flow->navigationStack().empty());
}

TEST_F(NavigateableViewModelTest, CancelExistsFromTheFirstReadAtTheRootOfAModalLevelAndThenStays) {
  EXPECT_FALSE(make<standins::CommentsViewModel>(manager)->cancelCommand().has_value()) << "a tab is not modal";

  const auto flow = presentModalFlow();
  const auto viewModel = make<standins::CommentsViewModel>(flow);
  flow->pushViewModel(make<standins::CommentsViewModel>(flow));
  drainMainQueue();
  // The manager counts as modal only while its level shows a single screen, so no command is made
  // yet, and the next read asks again.
  EXPECT_FALSE(viewModel->cancelCommand().has_value()) << "two screens on the level";

  flow->pop();
  drainMainQueue();
  ASSERT_TRUE(viewModel->cancelCommand().has_value());
  // With a second screen back on the level the command would not be made now, so this shows that
  // the one made earlier is kept.
  flow->pushViewModel(make<standins::CommentsViewModel>(flow));
  drainMainQueue();
  ASSERT_TRUE(viewModel->cancelCommand().has_value()) << "kept once made";

  EventRecorder cancelled;
  cancelled.record(viewModel->cancelCommand()->execute());
  drainMainQueue();
  EXPECT_TRUE(cancelled.values().isEmpty());
  EXPECT_TRUE(cancelled.completed());
  EXPECT_EQ(root->presentedViewController(), nullptr);
}
