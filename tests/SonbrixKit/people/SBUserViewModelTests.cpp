/*
 * Checks how a follow behaves across list rows and what the user card shows, with the service
 * replaced by canned answers. Rows are built on separate user models and shown in real cells whose
 * buttons are tapped, so a follow runs from the button to the provider and its outcome is read
 * back from the cells. The signed-out case plugs a model factory and a presentation into shared
 * registries, which the fixture clears after each test. The card cases build profile view models
 * on the same kind of user model and wait for fetched values to reach the labels.
 */
#include "SonbrixKit/people/SBUserViewModel.h"

#include "SonbrixKit/account/SBAuthenticationModel.h"
#include "SonbrixKit/account/SBAuthenticationViewModel.h"
#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/feed/SBFollowButton.h"
#include "SonbrixKit/people/SBProfileModel.h"
#include "SonbrixKit/people/SBProfileViewModel.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/people/SBUserTableViewCell.h"
#include "SonbrixKit/people/SBUserViewController.h"
#include "SonbrixKit/social/models/SBFeatureModels.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/Label.h"
#include "tests/SonbrixKit/social/models/SocialModelTest.h"
#include "tests/support/RunLoop.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

using platform::foundation::Error;

class SBUserViewModelTest : public SocialModelTest {
 protected:
  // The screen table and the model factory are global; left as they are, one test's registrations
  // would carry over into the next.
  ~SBUserViewModelTest() override {
    manager->dismissAll();
    SBScreenTable::shared().reset();
    SBFeatureModels::install(SBFeatureModels::Kind::Authentication, {});
  }
  // Makes a new user model on each call, so two rows for one id have the session model in common
  // but not the user model.
  std::shared_ptr<SBUserViewModel> userRow(const QString& id) {
    return std::make_shared<SBUserViewModel>(std::make_shared<SBUserModel>(sessionModel, id, false), manager);
  }
  std::shared_ptr<SBUserTableViewCell> cellShowing(const std::shared_ptr<SBUserViewModel>& row) {
    auto cell = std::make_shared<SBUserTableViewCell>(SBUserTableViewCell::reuseIdentifier());
    cell->setFrame({0, 0, 320, SBUserTableViewCell::heightInFrame({}, {})});
    // The template argument fixes the stored type. QVariant keeps the static type it is given, so
    // a pointer to the derived class would be a different type to a reader asking for the base
    // one.
    cell->setViewModel(QVariant::fromValue<std::shared_ptr<SBBaseViewModel>>(row));
    run();
    return cell;
  }
  // Takes method and path from the follow request the builder makes, so the route is not spelled
  // out a second time here.
  void answerFollow(const QString& id, const ProviderAnswer& answer) {
    const auto request = SBRequestBuilder().buildUserFollow(id);
    provider->answer(request->HTTPMethod(), pathOf(request), answer);
  }

  std::shared_ptr<SBViewManager> manager = std::make_shared<SBViewManager>(
      std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>()), true);
};

TEST_F(SBUserViewModelTest, FollowingWhileSignedOutAsksForASignInFirstAndClosingItCancels) {
  SBFeatureModels::install(SBFeatureModels::Kind::Authentication,
                           [](std::shared_ptr<SBSessionModel> sessionModel, const QVariant&) {
                             return std::make_shared<SBAuthenticationModel>(std::move(sessionModel));
                           });
  std::shared_ptr<SBAuthenticationViewModel> signIn;
  // Hands the presented view model to the test instead of building a screen; the test needs it to
  // close the sign-in.
  SBScreenTable::shared().registerPresentation<SBAuthenticationViewModel>(
      {}, [&](const std::shared_ptr<SBAuthenticationViewModel>& presented) {
        signIn = presented;
        return SBScreenTable::Screen();
      });
  const auto row = userRow("you");
  reactivetest::EventRecorder follow;
  follow.record(row->followCommand().execute());
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return signIn != nullptr; }));
  // One more turn after the sign-in appears gives a follow request sent too early the chance to be
  // counted.
  run();
  EXPECT_EQ(provider->requestCount(), 0) << "nothing is sent before a sign-in";

  // Done without having signed in: the waiting follow ends with the cancel error instead of
  // staying open.
  record(signIn->doneCommand().execute());
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return follow.finished(); }));
  ASSERT_TRUE(follow.error());
  EXPECT_EQ(follow.error()->code, SBSessionError::userCanceledActionCode);
  EXPECT_FALSE(row->isFollowing());
}

TEST_F(SBUserViewModelTest, AFollowOnOneRowTurnsEveryRowOfThatUserAndARefusalTurnsThemBack) {
  signIn("me");
  const auto first = cellShowing(userRow("you"));
  // Another model and view model for the same id: it can turn only if the change travels beyond
  // the tapped row's own objects.
  const auto second = cellShowing(userRow("you"));
  const auto other = cellShowing(userRow("them"));
  const auto own = cellShowing(userRow("me"));
  EXPECT_TRUE(own->followButton().isHidden()) << "nobody follows themselves";
  EXPECT_FALSE(first->followButton().isHidden());

  // An answer that never comes keeps the request open, so the turned buttons show the state before
  // the service has confirmed anything.
  answerFollow("you", ProviderAnswer::never());
  first->followButton().sendActions(platform::ui::TouchUpInside);
  run();
  EXPECT_TRUE(first->followButton().following());
  EXPECT_TRUE(second->followButton().following()) << "the other row of the same user turns too";
  EXPECT_FALSE(other->followButton().following());

  answerFollow("them", ProviderAnswer::error(Error::make("com.sonbrix", 3, "refused")));
  // One run() spans the tap and the refusal, so the state checked is the one after both.
  other->followButton().sendActions(platform::ui::TouchUpInside);
  run();
  EXPECT_FALSE(other->followButton().following()) << "back when the service refuses";
}

TEST_F(SBUserViewModelTest, TheRowShowsTheNameTheFollowTitleAndResetsTheShownIndex) {
  signIn("me");
  auto model = std::make_shared<SBUserModel>(sessionModel, "you", false);
  model->setUsername("yan");
  model->setUserPresentedIndex(7);
  // Building the view model is what sets the index back to 0, so the model has to get its 7 first.
  const auto row = std::make_shared<SBUserViewModel>(model, manager);
  EXPECT_EQ(model->userPresentedIndex(), 0);
  EXPECT_EQ(row->followText(), "Follow");
  model->setIsFollowing(true);
  EXPECT_EQ(row->followText(), "Un-Follow");
  EXPECT_EQ(row->defaultProfilePictureName(), "FeedProfile.png");
  EXPECT_EQ(cellShowing(row)->usernameLabel().text(), "yan");
  EXPECT_EQ(SBUserTableViewCell::reuseIdentifier(), "UserCell");
}

using SBUserViewControllerTest = SBUserViewModelTest;

// The profile answer carries two counts for three labels, and the posts page eight posts for six
// places, so the card has to fill one gap with a dash and cut the list.
TEST_F(SBUserViewControllerTest, TheCardShowsTheFetchedCountsAndSixPostsAndOffersFollowExceptOnOnesOwn) {
  signIn("me");
  const auto request = SBRequestBuilder().buildUserGet("you");
  provider->answer(request->HTTPMethod(), pathOf(request),
                   ProviderAnswer::json(R"({"profileID": "you", "username": "yan", "followersCount": 7,
                                            "followingCount": 2})"));
  provider->answer("GET", "profile/you/posts",
                   ProviderAnswer::json(postsPage({"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8"}, "9")));
  const auto profileOf = [&](const QString& id) {
    return SBProfileViewModel::create(SBProfileModel::forUser(userRow(id)->userModel(), sessionModel), manager);
  };
  const auto card = SBUserViewController::create(profileOf("you"));
  // Called for its effect, with the result dropped: the view has to be there before its labels and
  // grid are read.
  card->view();
  ASSERT_TRUE(testsupport::runLoopUntil([&] {
    run();
    return card->countLabel(0).text() == "7";
  }));
  EXPECT_EQ(card->countLabel(1).text(), "2");
  EXPECT_EQ(card->countLabel(2).text(), "-") << "a count the service did not send";
  EXPECT_EQ(card->usernameLabel().text(), "yan");
  EXPECT_EQ(card->collectionView().numberOfItems(0), 6) << "the card shows the first six posts";
  const auto actions = card->previewActionItems();
  // An ASSERT, because front() on an empty list is undefined.
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions.front().title, "Follow");
  EXPECT_TRUE(SBUserViewController::create(profileOf("me"))->previewActionItems().empty());
}

TEST_F(SBUserViewControllerTest, TheCardHasRoomForItsHeaderAndTwoRowsOfThreeSquarePosts) {
  // Of the width of 375 the side insets take 20 and the two gaps between three posts 10, leaving
  // 345, or 115 a square. Two rows make 230, and the fixed 88 brings the card to 318. The grid's
  // own height of 100 plays no part.
  platform::ui::CollectionViewFlowLayout layout;
  layout.sectionInset = QMarginsF(10, 0, 10, 0);
  layout.minimumInteritemSpacing = 5;
  platform::ui::CollectionView grid(QRectF(0, 0, 375, 100), layout);
  EXPECT_DOUBLE_EQ(SBUserViewController::preferredHeight(grid), 2 * (375.0 - 20 - 10) / 3 + 88);
}

}  // namespace
}  // namespace sonbrixtest
