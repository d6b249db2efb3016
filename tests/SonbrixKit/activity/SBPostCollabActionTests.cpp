// The collaboration offer sheet as a post's Collab button opens it: what it offers
// for each owner setting, what each choice sends, and what a refused request undoes.
#include "SonbrixKit/account/SBUserSettingsItemViewModel.h"
#include "SonbrixKit/account/SBUserSettingsViewModel.h"
#include "SonbrixKit/activity/SBCollabFeature.h"
#include "SonbrixKit/activity/SBCollaborationsRequestedFeedModel.h"
#include "SonbrixKit/activity/SBCollaborativeFeedModel.h"
#include "SonbrixKit/activity/SBPostCollabActionViewModel.h"
#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/core/session/SBAppLink.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/core/session/SBSessionResult.h"
#include "SonbrixKit/feed/SBFeedCollectionViewController.h"
#include "SonbrixKit/feed/SBFeedPostTableViewCell.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/feed/SBPostNeighbourViewModels.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/social/models/SBFeatureModels.h"
#include "SonbrixKit/social/models/SBLikedPostsFeedModel.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/EmptyStateView.h"
#include "platform/ui/views/Label.h"
#include "tests/SonbrixKit/core/api/RecordedEvents.h"
#include "tests/SonbrixKit/core/api/UploadStandIn.h"
#include "tests/SonbrixKit/feed/FeedTest.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

using platform::foundation::Error;
using platform::ui::AlertController;

// Takes a post from its Collab command through the offer sheet to the requests, marks, analytics
// and reopened post that follow, and then checks the collaboration lists reached from the account
// settings. pressCollab() runs the command and reads the sheet, choose() taps one of its buttons,
// and both settle so that the screen and the provider's answers have caught up before a check. The
// analytics delegate and the collaboration offer are static state, which SetUp puts in place and
// TearDown resets.
class SBPostCollabActionViewModelTest : public FeedTest {
 protected:
  void SetUp() override {
    SBCollabFeature::install();
    QXAAnalytics::configureHostTrack().setDelegate(analytics);
    signIn("me");
  }
  void TearDown() override {
    // Without these two resets the delegate and the offer of this test would still be installed
    // when the next test of the process starts.
    QXAAnalytics::configureHostTrack().setDelegate({});
    SBPostNeighbourViewModels::install(SBPostNeighbourViewModels::Kind::CollaborationOffer, nullptr);
  }

  // A post of this app by "you", open to collaboration as `setting` says.
  static std::shared_ptr<SBMediaPost> openPost(const QString& id, const QString& setting) {
    // The owner is "you" while "me" is signed in, so the post is somebody else's.
    auto record = appPost(id, "you");
    record->userCollaborationSettings = setting;
    // Stays true for every setting, "off" included, so a closed post in these tests is closed by
    // its setting and not by this flag.
    record->appLinks->collaborationEnabled = true;
    record->collaborators << SBCollaborator::withProfileID("dora");
    return record;
  }
  // Presses the post's Collab button; the sheet's title and buttons, none without a sheet.
  std::optional<QStringList> pressCollab(const std::shared_ptr<SBFeedPostViewModel>& post) {
    // Kept in the fixture so that a test can still check for completion after it has answered the
    // sheet.
    collabRun = record(post->collabCommand().execute());
    settle();
    const auto* sheet = dynamic_cast<AlertController*>(presented());
    // No sheet is nullopt, which differs from a sheet without a title: that one gives a list
    // starting with "".
    if (!sheet) return std::nullopt;
    QStringList shown{sheet->title()};
    for (const auto& action : sheet->displayedActions()) shown << action->title();
    return shown;
  }
  std::shared_ptr<SBFeedPostViewModel> viewModelOf(std::shared_ptr<SBMediaPost> record) {
    return SBFeedPostViewModel::create(modelOf(std::move(record)), manager, false, true);
  }
  void choose(const QString& title) {
    // The ASSERT ends choose() but not the test, so a missing button is reported here and the
    // caller's later checks still run.
    ASSERT_TRUE(driver.tap(title)) << title.toStdString();
    settle();
  }
  QStringList requestsSent() const {
    QStringList sent;
    for (const RecordedRequest& request : provider->requests()) sent << request.method + " " + request.path;
    return sent;
  }
  // Has the same "METHOD path" form as requestsSent(), so the two compare directly.
  QString path(const SBRequestBuilder::Request& request) const { return request->HTTPMethod() + " " + pathOf(request); }

  SBRequestBuilder builder;
  std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
  reactivetest::EventRecorder collabRun;
};

TEST_F(SBPostCollabActionViewModelTest, TheOwnersSettingDecidesWhatIsOffered) {
  auto requested = openPost("p3", "request");
  // The only difference in state from the "owner approves" case, so this mark alone must withhold
  // the sheet.
  requested->collaborationRequested = true;
  struct Case {
    const char* name;
    std::shared_ptr<SBMediaPost> post;
    std::optional<QStringList> shown;
  };
  const std::vector<Case> cases = {
      {"anyone may collaborate", openPost("p1", "always"), QStringList{"", "Import", "Cancel"}},
      {"the owner approves", openPost("p2", "request"),
       QStringList{"Approval required to collaborate on this post", "Request", "Cancel"}},
      {"already requested", requested, std::nullopt},
      {"closed to collaboration", openPost("p4", "off"), std::nullopt},
      {"my own post",
       [] {
         // With "always" another person's post offers Import, as p1 does; only the owner's id
         // keeps the sheet away here.
         auto own = openPost("p5", "always");
         own->profileID = "me";
         return own;
       }(),
       std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pressCollab(viewModelOf(c.post)), c.shown) << c.name;
    // The sheet has to close before the next case, or presented() could still find it there and a
    // case without a sheet would seem to have one.
    if (c.shown) choose("Cancel");
    // Holds without a sheet as well: a command with nothing to offer must end by itself.
    EXPECT_TRUE(collabRun.completed()) << c.name;
  }
  EXPECT_TRUE(provider->requests().isEmpty()) << "Cancel sends nothing";
  EXPECT_TRUE(analytics->events(SBPostCollabActionViewModel::collabPostEvent).isEmpty()) << "Cancel reports nothing";
}

TEST_F(SBPostCollabActionViewModelTest, ImportFollowsLikesAndReopensThePostInThisProgram) {
  auto unliked = openPost("p1", "always");
  auto liked = openPost("p2", "always");
  liked->isLiked = true;
  for (const auto& post : {unliked, liked}) {
    // Both posts get both answers, even the like that the liked post must not send; a surplus like
    // then shows up as one request too many.
    provider->answer("POST", pathOf(builder.buildPostFollow(*post)), ProviderAnswer::json("{}"));
    provider->answer("POST", pathOf(builder.buildPostLike(post->id)), ProviderAnswer::json("{}"));
  }
  // Recording starts before the first Import so that the results of both are caught.
  const auto results = record(sessionModel->analyticsResult());

  pressCollab(viewModelOf(unliked));
  choose("Import");
  // The order counts in this comparison: the follow goes out before the like.
  EXPECT_EQ(requestsSent(), (QStringList{path(builder.buildPostFollow(*unliked)), path(builder.buildPostLike("p1"))}));
  // Drops the two requests of the first post, so the next check sees the second Import alone.
  provider->clearRequests();
  pressCollab(viewModelOf(liked));
  choose("Import");
  EXPECT_EQ(requestsSent(), QStringList{path(builder.buildPostFollow(*liked))}) << "a liked post is not liked again";

  ASSERT_EQ(results.values().size(), 2);
  // The first result belongs to p1. The link sits in a variant inside the session result, and a
  // variant holding something else would give a null pointer, which the ASSERT below catches.
  const auto link = results.values()
                        .value(0)
                        .value<std::shared_ptr<SBSessionResult>>()
                        ->result()
                        .value<std::shared_ptr<const SBAppLink>>();
  ASSERT_TRUE(link);
  EXPECT_EQ(link->type(), SBAppLink::collaborate);
  EXPECT_EQ(link->mediaPostId(), "p1");
  const QList<QVariantMap> tracked = eventsOnceThere(*analytics, SBPostCollabActionViewModel::collabPostEvent, 2);
  ASSERT_EQ(tracked.size(), 2);
  // The whole map is compared, so a missing or an extra key fails too. "Following" is false
  // although this Import sent a follow: the event does not count the follow that Import itself
  // brings.
  EXPECT_EQ(tracked[0], (QVariantMap{{"Following", false},
                                     {"Privacy Settings", "always"},
                                     {"Container", ""},
                                     {"postId", "p1"},
                                     {"ownerId", "you"}}));
}

TEST_F(SBPostCollabActionViewModelTest, ARequestMarksThePostAndARefusalTakesTheMarksBack) {
  auto accepted = openPost("p1", "request");
  auto refused = openPost("p2", "request");
  // A different owner from p1's, so the follow that p1's accepted request leaves behind cannot be
  // mistaken for one on this post.
  refused->profileID = "ed";
  provider->answer("POST", pathOf(builder.buildPostRequestCollaborate("p1")), ProviderAnswer::json("{}"));
  provider->answer("POST", pathOf(builder.buildPostRequestCollaborate("p2")),
                   ProviderAnswer::error(Error::make("com.sonbrix.core.SBErrorDomain", 3, "The service refused")));

  const auto acceptedPost = viewModelOf(accepted);
  pressCollab(acceptedPost);
  choose("Request");
  // One request is all that is sent: the post reads as followed afterwards without a follow
  // request of its own.
  EXPECT_EQ(requestsSent(), QStringList{path(builder.buildPostRequestCollaborate("p1"))});
  EXPECT_TRUE(accepted->collaborationRequested);
  EXPECT_TRUE(acceptedPost->postModel()->isFollowed());
  // Pressed on the same view model, whose record now carries the mark, so it behaves like the
  // "already requested" case.
  EXPECT_EQ(pressCollab(acceptedPost), std::nullopt) << "a sent request is not offered again";

  const auto refusedPost = viewModelOf(refused);
  pressCollab(refusedPost);
  choose("Request");
  // A refusal has to undo both marks, and the follow is checked in the record as well as in the
  // model over it; a mark left behind would keep the offer away although no request stands.
  EXPECT_FALSE(refused->collaborationRequested);
  EXPECT_FALSE(refused->isFollowed);
  EXPECT_FALSE(refusedPost->postModel()->isFollowed());

  const QList<QVariantMap> tracked = eventsOnceThere(*analytics, SBPostCollabActionViewModel::collabPostEvent, 2);
  // Two events for one accepted and one refused request: the refused one is reported as well.
  ASSERT_EQ(tracked.size(), 2);
  EXPECT_EQ(tracked[0].value("Privacy Settings"), "request");
  EXPECT_EQ(tracked[0].value("postId"), "p1");
}

// The feed row's button follows the request: "Sent", and no longer pressable, while it
// stands; "Collab" again once the service refused it.
TEST_F(SBPostCollabActionViewModelTest, TheRowsButtonReadsSentWhileARequestStands) {
  provider->answer("POST", pathOf(builder.buildPostRequestCollaborate("p1")), ProviderAnswer::json("{}"));
  provider->answer("POST", pathOf(builder.buildPostRequestCollaborate("p2")),
                   ProviderAnswer::error(Error::make("com.sonbrix.core.SBErrorDomain", 3, "The service refused")));
  // p1 is accepted and p2 refused; the flag says whether the request still stands once the answer
  // is in.
  for (const auto& [id, standing] : {std::pair{"p1", true}, std::pair{"p2", false}}) {
    SCOPED_TRACE(id);
    const auto post = viewModelOf(openPost(id, "request"));
    // The explicit type stores the pointer as the base view model. Left to deduction, the variant
    // would hold a pointer to the derived class, which is a different type to a variant.
    const QVariant item = QVariant::fromValue<std::shared_ptr<SBBaseViewModel>>(post);
    auto row = std::make_shared<SBFeedPostTableViewCell>();
    // Below the navigation bar, where a person can reach its button.
    row->setFrame(QRectF(0, 80, 375, SBFeedPostTableViewCell::heightInFrame(QRectF(0, 0, 375, 667), item)));
    row->setViewModel(item);
    root->topViewController()->view().addSubview(row);
    settle();
    // Lays the row out before the tap, which needs the button in its final place.
    window->layoutIfNeeded();
    ASSERT_EQ(row->rightActionButton().currentTitle(), "Collab");
    ASSERT_TRUE(driver.tap(row->rightActionButton()));
    settle();
    choose("Request");
    EXPECT_EQ(row->rightActionButton().currentTitle(), standing ? "Sent" : "Collab");
    EXPECT_EQ(row->rightActionButton().isUserInteractionEnabled(), !standing);
    // The next round puts its row in the same frame, so this one must go first or two buttons
    // would share one spot.
    row->removeFromSuperview();
  }
}

// The collaboration folder's other plugs, as the program installs them.
using SBCollabFeatureTest = SBPostCollabActionViewModelTest;

TEST_F(SBCollabFeatureTest, TheAccountSettingsOpenTheirPostListsAsGridsAndTheFactoryTheCollaborativeList) {
  // The factory answers with a general feed model; the cast is null for any other kind of list,
  // which fails the check.
  EXPECT_TRUE(std::dynamic_pointer_cast<SBCollaborativeFeedModel>(
      SBFeatureModels::make(SBFeatureModels::Kind::CollaborativeFeed, sessionModel)));

  const auto settings =
      std::make_shared<SBUserSettingsViewModel>(SBUserModel::withCurrentUserSessionModel(sessionModel), manager);
  struct Case {
    const char* row;
    // Each row expects a different model class, so every case brings its own cast as a test.
    std::function<bool(const std::shared_ptr<SBFeedModel>&)> isList;
  };
  const std::vector<Case> cases = {
      {"Posts you have liked",
       [](const auto& list) { return !!std::dynamic_pointer_cast<SBLikedPostsFeedModel>(list); }},
      {"Collaborations you have started",
       [](const auto& list) { return !!std::dynamic_pointer_cast<SBCollaborativeFeedModel>(list); }},
      {"Posts you have requested for collab",
       [](const auto& list) { return !!std::dynamic_pointer_cast<SBCollaborationsRequestedFeedModel>(list); }},
  };
  for (const Case& c : cases) {
    std::shared_ptr<SBUserSettingsItemViewModel> row;
    for (const auto& section : settings->viewModels()) {
      for (const auto& item : section) {
        // Rows are found by title across all sections, so their position may change; a title that
        // is gone stops at the ASSERT below with its name.
        if (item->title() == c.row) row = item;
      }
    }
    ASSERT_TRUE(row) << c.row;
    row->selectCommand()->execute();
    settle();
    auto* grid = dynamic_cast<SBFeedCollectionViewController*>(root->topViewController());
    ASSERT_TRUE(grid) << c.row;
    // The grid takes its title from the row that opened it, and its feed model tells which list it
    // is.
    EXPECT_EQ(grid->viewModel()->title(), c.row);
    EXPECT_TRUE(c.isList(grid->viewModel()->feedModel())) << c.row;
    // Leaves the grid before the next round. Otherwise a row that opened nothing would still find
    // this old grid on top.
    manager->pop();
    settle();
  }
}

// An empty list of the account settings says so once it is loaded, where its posts
// would be; it is no blank page.
TEST_F(SBCollabFeatureTest, AnEmptyPostListOfTheAccountSettingsSaysItHasNoItems) {
  // One answer serves both lists, though each asks for its own path.
  provider->answerOthers(ProviderAnswer::json(R"({"data": []})"));
  const auto settings =
      std::make_shared<SBUserSettingsViewModel>(SBUserModel::withCurrentUserSessionModel(sessionModel), manager);
  for (const QString list : {"Posts you have liked", "Posts you have requested for collab"}) {
    SCOPED_TRACE(list.toStdString());
    for (const auto& section : settings->viewModels()) {
      for (const auto& row : section) {
        // A title that matches no row opens nothing, which then shows as a failed grid cast below.
        if (row->title() == list) row->selectCommand()->execute();
      }
    }
    settle();
    auto* grid = dynamic_cast<SBFeedCollectionViewController*>(root->topViewController());
    ASSERT_TRUE(grid);
    // Brings the layout up to date first, as the checks below ask what can be seen on the screen.
    window->layoutIfNeeded();
    EXPECT_EQ(grid->collectionView().numberOfItems(0), 0);
    EXPECT_TRUE(driver.isVisible(grid->emptyStateView().titleLabel()));
    EXPECT_EQ(grid->emptyStateView().titleLabel().text(), "No items available");
    // An empty answer is a success: the "no items" text shows and the error label stays away.
    EXPECT_TRUE(grid->errorMessageLabel().isHidden());
    manager->pop();
    settle();
  }
}

TEST_F(SBCollabFeatureTest, APostListTheServiceFailsStopsItsSpinnerAndSaysWhy) {
  // The counterpart of the empty list: the same screen, but the request fails, so the two messages
  // must change places.
  provider->answerOthers(ProviderAnswer::error(Error::make("com.sonbrix.core.SBErrorDomain", 500, "Server error")));
  const auto settings =
      std::make_shared<SBUserSettingsViewModel>(SBUserModel::withCurrentUserSessionModel(sessionModel), manager);
  for (const auto& section : settings->viewModels()) {
    for (const auto& row : section) {
      if (row->title() == "Posts you have liked") row->selectCommand()->execute();
    }
  }
  settle();
  auto* grid = dynamic_cast<SBFeedCollectionViewController*>(root->topViewController());
  ASSERT_TRUE(grid);
  // The spinner has to stop on a failure too, or the page would look as if it were still loading.
  EXPECT_FALSE(grid->activityIndicatorView().isAnimating());
  EXPECT_FALSE(grid->errorMessageLabel().isHidden());
  // The text is the message of the error itself, passed on from the service's answer to the label.
  EXPECT_EQ(grid->errorMessageLabel().text(), "Server error");
  EXPECT_TRUE(driver.isVisible(grid->errorMessageLabel()));
  EXPECT_TRUE(grid->emptyStateView().isHidden()) << "the reason, not an empty list";
}

}  // namespace
}  // namespace sonbrixtest
