/*
 * Presents the system share sheet for a post and checks what is shared and tracked when the user
 * picks a destination or dismisses it. The fixture replaces the performer behind the sheet with
 * one that records the items, and sheetFor() goes from the feature registry through the model and
 * view model to the sheet presented over the host. Only a completed share may reach the recorder
 * and the analytics.
 */
#include "SonbrixKit/core/records/SBCollaborator.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/share/SBShareFeature.h"
#include "SonbrixKit/share/SBShareModel.h"
#include "SonbrixKit/share/SBShareViewModel.h"
#include "SonbrixKit/social/models/SBFeatureModels.h"
#include "platform/ui/controllers/ActivityViewController.h"
#include "tests/SonbrixKit/share/ShareStandIn.h"
#include "tests/support/RunLoop.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

class SBShareViewModelTest : public sonbrixtest::ShareStandInTest {
 protected:
  SBShareViewModelTest() {
    SBShareFeature::install();
    // The performer is set through a static call and captures this fixture, so the destructor has
    // to clear it before the fixture is gone.
    ActivityViewController::setPerformer([this](const ActivityViewController::Share& share) {
      shared << share.items;
      return true;
    });
  }
  ~SBShareViewModelTest() override { ActivityViewController::setPerformer({}); }

  // The sheet the share action presented over `host`.
  std::shared_ptr<ActivityViewController> sheetFor(const std::shared_ptr<SBMediaPost>& post) {
    // The model is made by kind, which relies on the install() call in the constructor; the cast
    // shows that the share model was the one registered.
    const auto model = std::dynamic_pointer_cast<SBShareModel>(
        SBFeatureModels::make(SBFeatureModels::Kind::Share, sessionModel, QVariant::fromValue(post)));
    EXPECT_TRUE(model) << "the share kind makes the share model";
    if (!model) return nullptr;
    EXPECT_EQ(model->shareURL(), post->pageUrl);
    const auto viewModel = std::make_shared<SBShareViewModel>(model, nullptr);
    const auto action = run(viewModel->actionOnViewControllerSender(host, {}));
    EXPECT_TRUE(action.completed());
    EXPECT_TRUE(action.values().isEmpty());
    return std::dynamic_pointer_cast<ActivityViewController>(
        host->presentedViewController() ? host->presentedViewController()->shared_from_this() : nullptr);
  }

  std::shared_ptr<ViewController> host = std::make_shared<ViewController>();
  QList<QVariantList> shared;
};

}  // namespace

TEST_F(SBShareViewModelTest, ACompletedShareTracksItsDestinationAndCollaboratorsAndADismissedOneNothing) {
  auto post = std::make_shared<SBMediaPost>();
  post->pageUrl = QUrl("https://sonbrix.test/p/v77");
  post->collaborators = {SBCollaborator::withProfileID("c1"), SBCollaborator::withProfileID("c2")};

  auto sheet = sheetFor(post);
  ASSERT_TRUE(sheet);
  sheet->choose({});
  // The host must have let go of the first sheet before the second is presented over it.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !host->presentedViewController(); }));

  sheet = sheetFor(post);
  ASSERT_TRUE(sheet);
  sheet->choose(ActivityType::copyToPasteboard);
  // Events are delivered in order: the dismissed sheet's would have come first.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !analytics->events("[SB]Shared post").isEmpty(); }));
  ASSERT_EQ(analytics->events("[SB]Shared post").size(), 1);
  EXPECT_EQ(analytics->events("[SB]Shared post").first(),
            (QVariantMap{{"Destination", ActivityType::copyToPasteboard}, {"#Collaborators", 2}}));
  // One entry for two sheets: the dismissed one did not get as far as the performer.
  ASSERT_EQ(shared.size(), 1);
  ASSERT_EQ(shared.first().size(), 2) << "the page link, then the post itself";
  EXPECT_EQ(shared.first().at(0), QUrl("https://sonbrix.test/p/v77"));
  EXPECT_EQ(shared.first().at(1).value<std::shared_ptr<SBMediaPost>>(), post);
}
