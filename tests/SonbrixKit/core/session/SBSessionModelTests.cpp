/*
 * Checks how a session model ends its flow and where its model factory comes from. Each way of
 * ending sends an SBSessionResult to two signals: result() delivers the first one and completes,
 * while analyticsResult() also delivers later ones. The recorders are attached before the flow is
 * ended. The factory maker is static, so a test that installs one must remove it again.
 */
#include "SonbrixKit/core/foundation/SBErrorDomain.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "tests/platform/reactive/EventRecorder.h"

#include <gtest/gtest.h>

namespace {

using reactivetest::EventRecorder;

struct CountingViewManager : SBFlowDismissing {
  int dismissals = 0;
  void dismissAll() override { ++dismissals; }
};

struct RecordingFactory : SBModelFactoryBase {
  SBSessionModel* madeFor = nullptr;
};

// An index past the end gives an invalid QVariant and so a null pointer, not an access out of
// range. Callers should know that the value exists before they dereference it.
std::shared_ptr<SBSessionResult> resultAt(const EventRecorder& recorder, int index) {
  return recorder.values().value(index).value<std::shared_ptr<SBSessionResult>>();
}

TEST(SBSessionModelFlow, CancellingEndsTheFlowOnceAndDismissesItsViewManagers) {
  auto model = SBSessionModel::create(nullptr);
  auto first = std::make_shared<CountingViewManager>();
  auto second = std::make_shared<CountingViewManager>();
  model->addViewManager(first);
  model->addViewManager(second);
  EventRecorder single;
  EventRecorder every;
  single.record(model->result());
  every.record(model->analyticsResult());

  model->cancelSession();
  ASSERT_EQ(single.values().size(), 1);
  EXPECT_TRUE(single.completed());
  const auto cancelled = resultAt(single, 0);
  EXPECT_TRUE(cancelled->sessionWasEndedByUser());
  EXPECT_TRUE(SBErrorDomain::wasCanceled(cancelled->result().value<platform::foundation::Error>()));
  // Both signals carry the same object, not two equal results.
  EXPECT_EQ(resultAt(every, 0), cancelled);
  EXPECT_EQ(first->dismissals, 1);
  EXPECT_EQ(second->dismissals, 1);
  // Emptying the list is what keeps the second finish below from dismissing the same view managers
  // again; their count stays at 1.
  EXPECT_TRUE(model->viewManagers().isEmpty());

  model->finishSessionWithResult(QVariant("later"));
  EXPECT_EQ(single.values().size(), 1);
  ASSERT_EQ(every.values().size(), 2);
  EXPECT_EQ(resultAt(every, 1)->result(), "later");
  EXPECT_FALSE(resultAt(every, 1)->sessionWasEndedByUser());
  EXPECT_EQ(first->dismissals, 1);
}

TEST(SBSessionModelFlow, AnErrorThatIsNoCancellationIsNotEndedByTheUser) {
  auto model = SBSessionModel::create(nullptr);
  EventRecorder single;
  single.record(model->result());
  model->finishSessionWithError(platform::foundation::Error::make("somewhere", 1, "failed"));
  EXPECT_FALSE(resultAt(single, 0)->sessionWasEndedByUser());
}

TEST(SBSessionModelFlow, TheInstalledMakerGivesEverySessionModelItsFactory) {
  SBSessionModel::setModelFactoryMaker([](SBSessionModel& sessionModel) {
    auto factory = std::make_shared<RecordingFactory>();
    // Only a plain pointer is noted, for comparison while the model is alive; a shared pointer to
    // the model would form an ownership cycle with its factory.
    factory->madeFor = &sessionModel;
    return factory;
  });
  auto model = SBSessionModel::create(nullptr);
  const auto factory = std::dynamic_pointer_cast<RecordingFactory>(model->modelFactory());
  ASSERT_TRUE(factory);
  EXPECT_EQ(factory->madeFor, model.get());
  // An empty maker removes the installed one for the whole process, after which new models have no
  // factory.
  SBSessionModel::setModelFactoryMaker({});
  EXPECT_FALSE(SBSessionModel::create(nullptr)->modelFactory());
}

}  // namespace
