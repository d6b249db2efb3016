#include "SonbrixKit/activity/SBActivitiyViewController.h"
#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/lists/SBActivityCollaboration.h"
#include "SonbrixKit/core/lists/SBActivityMe.h"
#include "SonbrixKit/core/lists/SBTagSearchResult.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBMediaPostCommentMention.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/core/records/SBUploadContent.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedUsersViewController.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/feed/SBFollowButton.h"
#include "SonbrixKit/people/SBProfileInfoHeaderView.h"
#include "SonbrixKit/people/SBProfileUserPostThumbCell.h"
#include "SonbrixKit/people/SBRecommendUserDoneCell.h"
#include "SonbrixKit/people/SBRecommendedUserCell.h"
#include "SonbrixKit/people/SBRecommendedUserView.h"
#include "SonbrixKit/people/SBRecommendedUsersViewController.h"
#include "SonbrixKit/people/SBSuggestedUserTabCell.h"
#include "SonbrixKit/people/SBSuggestedUserTabController.h"
#include "SonbrixKit/people/SBUserDiscoverFeedModel.h"
#include "SonbrixKit/people/SBUserTableViewCell.h"
#include "SonbrixKit/root/SBSonbrixTabBarController.h"
#include "SonbrixKit/root/SBSonbrixTabs.h"
#include "SonbrixKit/social/lists/SBTableViewAdapter.h"
#include "SonbrixKit/social/models/SBFeaturedModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/screens/SBCardPagerCell.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "SonbrixKit/social/widgets/SBButtonData.h"
#include "app/SBAppHostServices.h"
#include "platform/services/PushService.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/WebView.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBWebBrowserController.h"
#include "tests/app/ProgramStandInTest.h"
#include "tests/platform/reactive/EventRecorder.h"
#include "tests/support/AnalyticsLog.h"
#include "tests/support/RunLoop.h"
#include "tests/support/SonbrixStandIn.h"
#include "tests/support/TemporaryHome.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using testsupport::LocalHttpServer;
using testsupport::runLoopFor;
using testsupport::runLoopUntil;

// The program's wiring against the service's local stand-in, configured as the
// stand-in prints it: the program trusts the stand-in through that configuration alone.
class SBAppStandInTest : public standintest::ProgramStandInTest {
 protected:
  // The members declared below are already initialised when this body runs, so the window receives
  // a finished navigation stack. The session model is made here from the registry of the shared
  // session.
  SBAppStandInTest() {
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    sessionModel = SBSessionModel::create(SBSession::sharedInstance()->registry());
  }
  // Runs before the members are destroyed, so what the view manager has opened is closed while the
  // navigation stack still exists.
  ~SBAppStandInTest() override { manager->dismissAll(); }

  // The rows of one page of the feed view model's list.
  QVariantList firstPage(const std::shared_ptr<SBFeedViewModel>& feed) {
    // A new data source is made on each call, so the rows returned are those of one load, even
    // when the same feed is passed twice.
    const auto rows = std::make_shared<SBAsyncDatasource>(feed);
    reactivetest::EventRecorder page;
    page.record(rows->nextCommand().execute());
    EXPECT_TRUE(runLoopUntil([&] { return page.finished(); }));
    EXPECT_FALSE(page.error());
    return rows->currentData();
  }
  // A 20 x 20 green picture in a file of the home folder, as a profile picture to upload.
  std::shared_ptr<const SBUploadContent> greenPicture() {
    // PNG keeps pixels exactly, so a test can compare both the size and the colour of the picture
    // that comes back.
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString file = home.path() + "/picture.png";
    EXPECT_TRUE(picture.save(file));
    return SBUploadContent::from(QUrl::fromLocalFile(file), QStringLiteral("image/png"));
  }
  static QStringList postIds(const QVariantList& rows) {
    QStringList ids;
    for (const QVariant& row : rows) {
      // The variant holds a pointer to the base view model, so it is read as that type first and
      // then cast to a post.
      const auto post = std::dynamic_pointer_cast<SBFeedPostViewModel>(row.value<std::shared_ptr<SBBaseViewModel>>());
      // A row that is not a post gives an empty id instead of being dropped, so the list keeps the
      // number and order of the rows.
      ids << (post ? post->postModel()->mediaPost()->id : QString());
    }
    return ids;
  }
  // The first value of a request that must succeed.
  static QVariant done(const platform::reactive::Signal& request) {
    reactivetest::EventRecorder recorder;
    recorder.record(request);
    // A request that fails or never ends is reported without stopping the test. The caller then
    // gets an invalid variant, which reads as a null pointer when a record is asked for.
    EXPECT_TRUE(runLoopUntil([&] { return recorder.finished(); }));
    EXPECT_FALSE(recorder.error());
    return recorder.values().isEmpty() ? QVariant() : recorder.values().front();
  }
  static std::shared_ptr<SBMediaPost> postOf(const QString& id) {
    // Fetched from the service on each call, so the like flag, count and caption are the ones it
    // gives the person signed in at that moment.
    return done(SBSession::sharedInstance()->registry()->sonbrixManager()->postGet(id))
        .value<std::shared_ptr<SBMediaPost>>();
  }
  static QVariantList firstPageOf(const SBSonbrixManagerRequest& list) {
    const auto page = done(list.next()).value<std::shared_ptr<SBPagination>>();
    return page ? page->data : QVariantList();
  }
  QList<QJsonObject> followsReceived(const QString& path) {
    QList<QJsonObject> bodies;
    // Goes through the server's record of requests again on each call, so it can be polled. The
    // list is cumulative: a second follow is awaited as size 2, not 1.
    for (const auto& request : standIn.server().requests())
      if (request.method == "POST" && request.path == path) bodies << QJsonDocument::fromJson(request.body).object();
    return bodies;
  }

  // Declared before the view manager, which is built from it: members are initialised in the order
  // of their declaration.
  std::shared_ptr<platform::ui::NavigationController> root =
      std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
  std::shared_ptr<SBViewManager> manager = std::make_shared<SBViewManager>(root, false);
  std::shared_ptr<SBSessionModel> sessionModel;
};

// One feed view model is loaded twice, first signed out and then signed in, to show that its
// source falls back to the featured posts when the user's own feed is empty.
TEST_F(SBAppStandInTest, TheFeedTabShowsFeaturedPostsAndStillDoesForASignedInUserWithAnEmptyFeed) {
  const auto tabs = SBSonbrixTabs::make(sessionModel);
  const auto feedTab = std::dynamic_pointer_cast<platform::ui::NavigationController>(tabs.controllers.front());
  ASSERT_TRUE(feedTab);
  const auto* screen = dynamic_cast<SBFeedViewController*>(feedTab->viewControllers().front().get());
  // The cast also tells which screen was built: without a usable configuration the first tab would
  // hold something other than the feed.
  ASSERT_TRUE(screen) << "a configured service shows the feed, not a notice";
  const auto feed = screen->viewModel();
  const auto source = std::dynamic_pointer_cast<SBUserDiscoverFeedModel>(feed->feedModel());
  ASSERT_TRUE(source);
  const QStringList signedOut = postIds(firstPage(feed));
  EXPECT_EQ(signedOut.size(), 10) << "a page of the featured posts";
  EXPECT_EQ(source->activeModel(), source->featuredModel());

  signIn();
  // The same feed object is used again. Had paging simply gone on from the signed-out load, these
  // would be the ids after the first ten.
  EXPECT_EQ(postIds(firstPage(feed)), signedOut)
      << "an empty feed of a new user gives the featured posts from their first page";
  // The count covers the whole test. One request shows that the user's own feed was asked for
  // before the featured posts took its place.
  EXPECT_EQ(standIn.server().requestCount("/v1/feed"), 1);
  EXPECT_EQ(source->activeModel(), source->featuredModel());
}

// Opens the likers of a post through the view manager and follows two of them, one with success
// and one refused, checking the rows and the requests each time.
TEST_F(SBAppStandInTest, ThePostsLikesListShowsItsUsersAndAFollowThereReachesTheService) {
  signIn();
  // The feed is given the fixture's view manager, so the likes list opened from its post is pushed
  // onto the root stack, where the test looks for it.
  const auto feed = SBFeedViewModel::create(std::make_shared<SBFeaturedModel>(sessionModel), manager);
  const auto rows = firstPage(feed);
  ASSERT_FALSE(rows.isEmpty());
  const auto post =
      std::dynamic_pointer_cast<SBFeedPostViewModel>(rows.front().value<std::shared_ptr<SBBaseViewModel>>());
  ASSERT_TRUE(post);
  // The names and ids expected below are those of the people who like f1, so the test stops here
  // if another post comes first.
  ASSERT_EQ(post->postModel()->mediaPost()->id, "f1");

  post->showLikes();
  SBFeedUsersViewController* likes = nullptr;
  // The top screen is looked up again on each pass, as the list is pushed first and filled later.
  // The layout lets the table take in the new rows.
  ASSERT_TRUE(runLoopUntil([&] {
    window->layoutIfNeeded();
    likes = dynamic_cast<SBFeedUsersViewController*>(root->topViewController());
    return likes && likes->tableView().numberOfRows(0) == 2;
  })) << "the likers arrive as rows";
  window->layoutIfNeeded();
  const auto rowAt = [&](int index) {
    // Looked up at each use instead of kept, so a check reads the cell the table shows now. A cell
    // of another kind gives null.
    return dynamic_cast<SBUserTableViewCell*>(likes->tableView().cellForRow({0, index}));
  };
  ASSERT_TRUE(rowAt(0) && rowAt(1)) << "the users list shows user rows";
  EXPECT_TRUE(runLoopUntil([&] { return rowAt(0)->usernameLabel().text() == "carl"; }));
  EXPECT_EQ(rowAt(1)->usernameLabel().text(), "dora");
  EXPECT_FALSE(rowAt(0)->followButton().isHidden());

  // Sends the button's own event directly, so this step doesn't depend on where the row lies on
  // the screen.
  rowAt(0)->followButton().sendActions(platform::ui::TouchUpInside);
  EXPECT_TRUE(runLoopUntil([&] { return rowAt(0)->followButton().following(); }));
  ASSERT_TRUE(runLoopUntil([&] { return followsReceived("/v1/profiles/follow").size() == 1; }));
  // The body must name carl's id, u3, in an array, even for a single follow.
  EXPECT_EQ(followsReceived("/v1/profiles/follow").front().value("follow-user-profile-ids").toArray(),
            QJsonArray({"u3"}));

  // Refused a moment later, so the row can be seen to turn first.
  standIn.server().serve("/v1/profiles/follow", LocalHttpServer::Response{500, R"({"message": "down"})",
                                                                          LocalHttpServer::Length::Announced, 1.0});
  rowAt(1)->followButton().sendActions(platform::ui::TouchUpInside);
  EXPECT_TRUE(runLoopUntil([&] { return rowAt(1)->followButton().following(); })) << "before the answer";
  // The first follow is still in the count, so the second request makes it two.
  ASSERT_TRUE(runLoopUntil([&] { return followsReceived("/v1/profiles/follow").size() == 2; }));
  EXPECT_TRUE(runLoopUntil([&] { return !rowAt(1)->followButton().following(); })) << "back when the service refuses";
  // The refusal takes back dora's row alone; carl's follow, accepted earlier, stays.
  EXPECT_TRUE(rowAt(0)->followButton().following());
}

// Follows one path through the suggested artists: the strip in the feed, the pager opened on the
// tapped artist, a swipe to a neighbour and a tap on one of her posts.
TEST_F(SBAppStandInTest, TheFeedsStripShowsTheSuggestedArtistsAndATapOpensTheirPagerOnThatArtist) {
  signIn();
  const auto tabs = SBSonbrixTabs::make(sessionModel);
  const auto feedTab = std::dynamic_pointer_cast<platform::ui::NavigationController>(tabs.controllers.front());
  ASSERT_TRUE(feedTab);
  // The feed tab's own stack becomes the window's root, so the pushed screens are looked for on
  // feedTab and not on the fixture's root.
  window->setRootViewController(feedTab);
  ASSERT_TRUE(runLoopUntil([&] {
    window->layoutIfNeeded();
    // The label may exist before it is on the screen. Since the next step taps it, being found is
    // not enough.
    return driver.find("carl") && driver.isVisible(*driver.find("carl"));
  })) << "the stand-in's suggestions show in the strip";
  EXPECT_EQ(standIn.server().requestCount("/v1/suggested/feed/followers"), 1);
  EXPECT_TRUE(driver.find("bea") && driver.find("dora"));
  EXPECT_TRUE(driver.find("Suggested artists"));

  ASSERT_TRUE(driver.tap("carl"));
  SBSuggestedUserTabController* pager = nullptr;
  ASSERT_TRUE(runLoopUntil([&] {
    driver.finishAnimations();
    pager = dynamic_cast<SBSuggestedUserTabController*>(feedTab->topViewController());
    return pager && pager->pager().numberOfItems(0) == 3;
  })) << "the pager of the three artists is pushed";
  // The pages follow the order of the strip, bea, carl and dora, so the tap on carl must open page
  // 1, counted from 0.
  EXPECT_EQ(pager->currentPage(), 1);

  // Each card is the artist's profile page: carl's header over the first page (ten) of the eleven posts he owns.
  const auto shownProfile = [&] {
    window->layoutIfNeeded();
    // Null while no card is centred or its content is something else, so the waits below test the
    // pointer before they use it.
    return pager->centredCard() ? dynamic_cast<SBSuggestedUserTabCell*>(pager->centredCard()->content()) : nullptr;
  };
  // Ten items mean that carl's first page has loaded. The header is looked up after that.
  ASSERT_TRUE(runLoopUntil([&] { return shownProfile() && shownProfile()->collectionView().numberOfItems(0) == 10; }));
  auto* header = dynamic_cast<SBProfileInfoHeaderView*>(shownProfile()->collectionView().headerForSection(0));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->usernameLabel().text(), "carl");

  // bea's card shows her posts, and a tap on one opens the post rather than the card.
  ASSERT_TRUE(driver.swipe(pager->pager(), {pager->pager().bounds().width() * 0.6, 0}));
  // The swipe to the right goes back one card, from carl's page 1 to bea's page 0. The animation
  // must end before the centred card is read.
  driver.finishAnimations();
  ASSERT_TRUE(runLoopUntil([&] {
    // The page number alone could change before her posts have arrived, so the wait also asks for
    // the three items of her list.
    return pager->currentPage() == 0 && shownProfile() && shownProfile()->collectionView().numberOfItems(0) == 3;
  }));
  auto* thumbnail = dynamic_cast<SBProfileUserPostThumbCell*>(shownProfile()->collectionView().cellForItem({0, 0}));
  ASSERT_TRUE(thumbnail);
  ASSERT_TRUE(driver.tap(*thumbnail));
  // The post is pushed on the same stack, so the pager no longer being on top shows that the tap
  // opened something.
  EXPECT_TRUE(runLoopUntil([&] { return feedTab->topViewController() != pager; })) << "the post opens";
  // A tap on the card itself would have set this state; the thumbnail must take the tap without
  // passing it on.
  EXPECT_FALSE(pager->isShowingProfile());
}

// Walks through the recommended artists with the follow button, the arrow and swipes, then closes
// them and checks the requests, the logged event and the dismissal.
TEST_F(SBAppStandInTest, ANewAccountMeetsTheRecommendedArtistsAndTwoFollowsThereReachTheService) {
  signIn();
  const auto tabs = SBSonbrixTabBarController::create(sessionModel);
  window->setRootViewController(tabs);
  window->layoutIfNeeded();
  // Asked for directly, so the test doesn't rely on the conditions under which the program would
  // show these artists by itself.
  tabs->displayRecommendedUsers();
  SBRecommendedUsersViewController* pager = nullptr;
  ASSERT_TRUE(runLoopUntil([&] {
    driver.finishAnimations();
    window->layoutIfNeeded();
    const auto* stack = dynamic_cast<platform::ui::NavigationController*>(tabs->presentedViewController());
    // The pager sits in a navigation stack of its own that is presented over the tabs. It is null
    // until that stack is up, which the wait allows for.
    pager = stack ? dynamic_cast<SBRecommendedUsersViewController*>(stack->topViewController()) : nullptr;
    // Items 0 to 2 are the artists and item 3 is the closing page.
    return pager && pager->recommendedUserView().recommendedCollectionView().numberOfItems(0) == 4;
  })) << "three artists and the closing page";
  auto& screen = pager->recommendedUserView();
  // Gives the cell of the page the pager is on, so the same call finds the first artist before the
  // arrow is tapped and the second after it.
  const auto shownArtist = [&] {
    window->layoutIfNeeded();
    return dynamic_cast<SBRecommendedUserCell*>(
        screen.recommendedCollectionView().cellForItem({0, int(pager->currentPage())}));
  };
  ASSERT_TRUE(shownArtist());
  ASSERT_TRUE(driver.tap(shownArtist()->followButton()));
  ASSERT_TRUE(driver.tap(screen.rightButton()));
  // The page change has to settle before the next tap, or the follow button found could still be
  // the first artist's.
  driver.finishAnimations();
  ASSERT_TRUE(driver.tap(shownArtist()->followButton()));
  ASSERT_TRUE(runLoopUntil([&] { return followsReceived("/v1/profiles/follow").size() == 2; }));
  // The two follows travel side by side, so either may reach the service first.
  QStringList followed;
  for (const auto& body : followsReceived("/v1/profiles/follow")) {
    // The ids are gathered from both bodies into one list, so a request without an id or with a
    // second one would show up in the comparison.
    for (const auto& id : body.value("follow-user-profile-ids").toArray()) followed << id.toString();
  }
  followed.sort();
  EXPECT_EQ(followed, QStringList({"u2", "u3"})) << "the first artist, then the one the arrow moved to";

  // The arrow left the pager on page 1. One swipe leads to page 2, the last artist, and the next
  // to page 3, the closing page with its button.
  ASSERT_TRUE(driver.swipe(screen.recommendedCollectionView(), {-250, 0}));
  driver.finishAnimations();
  ASSERT_TRUE(driver.swipe(screen.recommendedCollectionView(), {-250, 0}));
  driver.finishAnimations();
  window->layoutIfNeeded();
  ASSERT_TRUE(driver.tap("Get Started"));
  ASSERT_TRUE(runLoopUntil([&] { return !testsupport::loggedAnalyticsEvents("[SB]RecommendedFollow").isEmpty(); }));
  // The event carries the number of artists followed here: two taps, so 2.
  EXPECT_EQ(testsupport::loggedAnalyticsEvents("[SB]RecommendedFollow").front().value("[SB]RecommendedFollow").toInt(),
            2);
  EXPECT_TRUE(runLoopUntil([&] { return tabs->presentedViewController() == nullptr; })) << "the pager closes";
}

// The featured posts as the stand-in sends them: two open for collaboration, one
// always and one on request, whose request the service keeps.
TEST_F(SBAppStandInTest, TheFeaturedPostsOpenForCollaborationOfferCollabAndARequestStaysSent) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  // Builds a new feed on each call, so a second call shows what the service now says and not what
  // the earlier view models remember.
  const auto postsOf = [&] {
    QHash<QString, std::shared_ptr<SBFeedPostViewModel>> posts;
    const auto feed = SBFeedViewModel::create(std::make_shared<SBFeaturedModel>(sessionModel), manager);
    for (const QVariant& row : firstPage(feed)) {
      const auto post = std::dynamic_pointer_cast<SBFeedPostViewModel>(row.value<std::shared_ptr<SBBaseViewModel>>());
      if (post) posts.insert(post->postModel()->mediaPost()->id, post);
    }
    return posts;
  };
  const auto buttonOf = [](const std::shared_ptr<SBFeedPostViewModel>& post) {
    // The button is optional. A missing post and a post without a button both give an empty title.
    const auto button = post ? post->rightActionButton() : std::nullopt;
    return button ? button->title() : QString();
  };
  auto posts = postsOf();
  EXPECT_EQ(buttonOf(posts.value("f3")), "Collab") << "open to all";
  EXPECT_EQ(buttonOf(posts.value("f5")), "Collab") << "open on request";
  EXPECT_EQ(buttonOf(posts.value("f1")), "");
  EXPECT_TRUE(posts.value("f1")->postModel()->mediaPost()->reportUrl.isValid()) << "the more sheet's Report issue";

  reactivetest::EventRecorder requested;
  requested.record(posts.value("f5")->postModel()->requestToCollaborate());
  ASSERT_TRUE(runLoopUntil([&] { return requested.finished(); }));
  EXPECT_EQ(requests("POST", "/v1/collaborators/f5"), 1);
  // The title comes from a freshly loaded post, which shows that the service kept the request; the
  // view model that sent it plays no part.
  EXPECT_EQ(buttonOf(postsOf().value("f5")), "Sent") << "the featured posts loaded again";
}

// The stand-in tells its users apart by the token each sign-in gets: a follow counts
// for everyone, but is followed, like a block, by the user who made it alone.
TEST_F(SBAppStandInTest, EachSignedInUserSeesTheirOwnFollowsAndBlocksAndAnUnknownProfileIsNotFound) {
  // Doesn't check for an error, because one caller asks for a profile that doesn't exist. A failed
  // request gives null.
  const auto profile = [](const QString& id) -> std::shared_ptr<QXKUser> {
    reactivetest::EventRecorder fetched;
    fetched.record(SBSession::sharedInstance()->registry()->sonbrixManager()->userGet(id));
    EXPECT_TRUE(runLoopUntil([&] { return fetched.finished(); }));
    return fetched.values().isEmpty() ? nullptr : fetched.values().front().value<std::shared_ptr<QXKUser>>();
  };
  // Hides the fixture's helper of the same name. The acts in this test are run for their effect,
  // so no value is returned.
  const auto done = [](const platform::reactive::Signal& signal) {
    reactivetest::EventRecorder recorder;
    recorder.record(signal);
    EXPECT_TRUE(runLoopUntil([&] { return recorder.finished(); }));
    EXPECT_FALSE(recorder.error());
  };
  ASSERT_NO_FATAL_FAILURE(signIn());
  // Taken after the sign-in, and in this test it hides the fixture's view manager, which has the
  // same name.
  const auto manager = SBSession::sharedInstance()->registry()->sonbrixManager();
  done(manager->userFollow("u3"));
  done(manager->userBlock("u4"));
  // Each call fetches the profile again. This check comes before the lines that read fields
  // through the returned pointer.
  ASSERT_TRUE(profile("u3") && profile("u4"));
  EXPECT_TRUE(profile("u3")->isFollowing);
  EXPECT_EQ(profile("u3")->followersCount, 42);
  EXPECT_TRUE(profile("u4")->isBlocked);
  EXPECT_FALSE(profile("u9")) << "a profile the service does not have";

  SBSession::sharedInstance()->logout();
  ASSERT_NO_FATAL_FAILURE(signIn("bea@example.com"));
  // The checks below mean something only if another person is now signed in, so the id is compared
  // first.
  EXPECT_EQ(SBSession::sharedInstance()->user()->userId, "u2");
  ASSERT_TRUE(profile("u3") && profile("u4"));
  EXPECT_FALSE(profile("u3")->isFollowing);
  EXPECT_EQ(profile("u3")->followersCount, 42) << "anna among carl's followers";
  EXPECT_FALSE(profile("u4")->isBlocked);
}

// A sign-up makes a user of its own, and what each user changes the others see: a
// profile, a caption, a collaboration request in the owner's Activity, its approval
// there (kept) and in the requester's.
TEST_F(SBAppStandInTest, ASignUpMakesANewUserAndWhatEachChangesTheOthersSee) {
  const auto session = SBSession::sharedInstance();
  // Fetched once and used through several sign-ins below, so its requests have to act for whoever
  // is signed in at the time.
  const auto manager = session->registry()->sonbrixManager();
  // The Collab list's entries as "type user post".
  const auto collaborations = [&] {
    QStringList entries;
    const auto page = done(manager->notificationCollab().next()).value<std::shared_ptr<SBPagination>>();
    for (const QVariant& entry : page ? page->data : QVariantList()) {
      const auto record = entry.value<std::shared_ptr<SBActivityCollaboration>>();
      // An entry without users has no name to show and is left out, which also keeps front() off
      // an empty list.
      if (record && !record->users().isEmpty()) {
        entries << record->type + " " + record->users().front()->username + " " + record->postId;
      }
    }
    return entries;
  };

  done(session->registerWithEmail("eve@example.com", "any password", "eve", std::nullopt));
  // Registering also signs the new user in, so the session has her record at once. The id is
  // chosen by the service and kept for the steps as bea.
  const QString eve = session->user()->userId;
  EXPECT_FALSE(eve.isEmpty());
  EXPECT_NE(eve, "u1") << "a new user, not a sample one";
  EXPECT_EQ(session->user()->username, "eve");
  // The change is made on a copy, so the session's own record stays as it was while the patch is
  // sent.
  auto profile = std::make_shared<QXKUser>(*session->user());
  profile->bio = "Viola, mostly";
  done(manager->userPatch(profile));
  done(manager->postRequestToCollaborate(postOf("f1")));
  reactivetest::EventRecorder again;
  // This registration is expected to fail, so it has a recorder of its own; the fixture's helper
  // would report the error as a failure.
  again.record(manager->userRegister("eve@example.com", "any password"));
  ASSERT_TRUE(runLoopUntil([&] { return again.finished(); }));
  EXPECT_TRUE(again.error()) << "the address is taken";

  session->logout();
  ASSERT_NO_FATAL_FAILURE(signIn("bea@example.com"));
  // Read while bea is signed in, so the bio must come from the service and not from eve's session.
  EXPECT_EQ(done(manager->userGet(eve)).value<std::shared_ptr<QXKUser>>()->bio, "Viola, mostly");
  // Checked before accepting, as the later absence of the entry proves something only if it was
  // there to begin with.
  ASSERT_TRUE(collaborations().contains("collaboration_request eve f1")) << collaborations().join(", ").toStdString();
  done(manager->notificationCollabAccept(eve, "f1"));
  EXPECT_FALSE(collaborations().contains("collaboration_request eve f1")) << "answered for good";
  done(manager->postUpdateCaption(*postOf("f1"), "Four cellos, one take #cello"));

  session->logout();
  ASSERT_NO_FATAL_FAILURE(signIn("eve@example.com"));
  EXPECT_EQ(session->user()->userId, eve);
  // value(0) gives an empty string for an empty list, so a missing entry fails the comparison
  // instead of reading out of range. The name is bea's, who accepted.
  EXPECT_EQ(collaborations().value(0), "collaboration_accepted bea f1");
  EXPECT_EQ(postOf("f1")->caption(), "Four cellos, one take #cello");
}

// Each person sees their own state on one stand-in: their own like flag over one true
// count, their own Activity (the sample entries are anna's alone, a new user's holds what
// happened to them) and their own requested posts.
TEST_F(SBAppStandInTest, EachPersonSeesTheirOwnLikesActivityAndRequestedPosts) {
  const auto session = SBSession::sharedInstance();
  const auto manager = session->registry()->sonbrixManager();
  // "liked 9" or "not liked 2": the post as the signed-in person sees it.
  const auto likeOf = [&](const QString& id) {
    const auto post = postOf(id);
    if (!post) return std::string("no post");
    // A post without a count reads as -1, which matches none of the expected texts.
    return (post->isLiked ? "liked " : "not liked ") + std::to_string(post->likesCount().value_or(-1));
  };
  // The Me list's entries as "type user post".
  const auto activity = [&] {
    QStringList entries;
    for (const QVariant& entry : firstPageOf(manager->notificationMe())) {
      const auto record = entry.value<std::shared_ptr<SBActivityMe>>();
      if (record && !record->users().isEmpty()) {
        entries << record->type + " " + record->users().front()->username + " " + record->postId;
      }
    }
    return entries;
  };
  const auto requested = [&] {
    QStringList ids;
    for (const QVariant& post : firstPageOf(manager->userCollaborationsRequested())) {
      // Read without a null check, so the service has to send posts in this list.
      ids << post.value<std::shared_ptr<SBMediaPost>>()->id;
    }
    return ids;
  };

  ASSERT_NO_FATAL_FAILURE(signIn());
  EXPECT_EQ(likeOf("f6"), "liked 9") << "anna's own like, as the samples have it";
  EXPECT_EQ(likeOf("f1"), "not liked 2");
  EXPECT_FALSE(activity().isEmpty()) << "anna's sample Activity";
  EXPECT_EQ(requested(), QStringList({"c2"}));
  done(manager->postLike(postOf("f1")));
  // Counts are followed through the whole test: f1 starts at 2 and anna's like makes it 3, which
  // eve and anna read again later.
  EXPECT_EQ(likeOf("f1"), "liked 3");

  session->logout();
  done(session->registerWithEmail("eve@example.com", "any password", "eve", std::nullopt));
  EXPECT_EQ(likeOf("f6"), "not liked 9") << "anna's like is hers";
  EXPECT_EQ(likeOf("f1"), "not liked 3") << "but counts for everyone";
  done(manager->postUnlike(postOf("f6")));
  // The count must stay 9. Dropping to 8 would mean that the service subtracts without looking at
  // who had liked the post.
  EXPECT_EQ(likeOf("f6"), "not liked 9") << "taking back a like she never gave takes nothing off";
  done(manager->postLike(postOf("f6")));
  // Eve's own like is the tenth; anna's is among the nine before it.
  EXPECT_EQ(likeOf("f6"), "liked 10");
  EXPECT_EQ(activity(), QStringList()) << "nothing happened to a new user yet";
  EXPECT_EQ(requested(), QStringList());
  done(manager->postRequestToCollaborate(postOf("c1")));
  EXPECT_EQ(requested(), QStringList({"c1"}));

  session->logout();
  ASSERT_NO_FATAL_FAILURE(signIn("bea@example.com"));
  EXPECT_EQ(likeOf("f6"), "not liked 10");
  // Anna liked f1 before eve liked f6, hence this order. Eve's unlike and her request for c1 leave
  // nothing in this list.
  EXPECT_EQ(activity(), QStringList({"like eve f6", "like anna f1"})) << "what happened to bea's posts, newest first";
  EXPECT_EQ(requested(), QStringList());

  session->logout();
  ASSERT_NO_FATAL_FAILURE(signIn());
  EXPECT_EQ(likeOf("f6"), "liked 10");
  EXPECT_EQ(likeOf("f1"), "liked 3");
  // Anna still has just the post she started with, although eve asked for c1 in between.
  EXPECT_EQ(requested(), QStringList({"c2"})) << "eve's request is hers";

  // Each anonymous account is a person of its own too.
  session->logout();
  done(session->registerAnonymously());
  done(manager->postLike(postOf("f9")));
  // The count for f9 isn't fixed here, so the first guest's text is kept and reused: were it
  // "liked 5", the second guest should read "not liked 5".
  const std::string likedByGuest = likeOf("f9");
  // rfind from position 0 tests how the text starts. Without this the comparison below, which puts
  // "not " in front, could be built on the wrong text.
  ASSERT_EQ(likedByGuest.rfind("liked ", 0), 0u) << likedByGuest;
  session->logout();
  done(session->registerAnonymously());
  EXPECT_EQ(likeOf("f9"), "not " + likedByGuest) << "one guest's like is not another's";
}

// Mention candidates answer by the prefix typed; a person who blocked another is not
// reached by them: no follow, like, comment or collaboration request.
TEST_F(SBAppStandInTest, MentionsAnswerByThePrefixAndABlockKeepsTheBlockedPersonOut) {
  const auto session = SBSession::sharedInstance();
  const auto manager = session->registry()->sonbrixManager();
  // Tells whether the request ended with an error. One that never ends is reported separately, so
  // silence doesn't pass for a plain answer.
  const auto refused = [](const platform::reactive::Signal& request) {
    reactivetest::EventRecorder recorder;
    recorder.record(request);
    EXPECT_TRUE(runLoopUntil([&] { return recorder.finished(); }));
    return recorder.error().has_value();
  };
  const auto candidates = [&](const QString& prefix) {
    QStringList names;
    for (const QVariant& each : firstPageOf(manager->usersForMentionPrefix(prefix))) {
      names << each.value<std::shared_ptr<SBMediaPostCommentMention>>()->username();
    }
    return names;
  };

  ASSERT_NO_FATAL_FAILURE(signIn());
  EXPECT_EQ(candidates("b"), QStringList({"bea"}));
  // Capitals in what is typed make no difference.
  EXPECT_EQ(candidates("DO"), QStringList({"dora"}));
  EXPECT_EQ(candidates("c"), QStringList({"carl"}));
  // The letters do match anna, but she is the one signed in and isn't offered to herself.
  EXPECT_EQ(candidates("an"), QStringList()) << "not the person typing";
  EXPECT_EQ(candidates("zz"), QStringList());
  // u1 is anna's own id, the user signed in here.
  EXPECT_TRUE(refused(manager->userBlock("u1"))) << "blocking oneself";

  session->logout();
  ASSERT_NO_FATAL_FAILURE(signIn("bea@example.com"));
  done(manager->userBlock("u1"));

  session->logout();
  ASSERT_NO_FATAL_FAILURE(signIn());
  // Anna can still read bea's post after the block. The post is needed as the argument of the acts
  // that are refused below.
  const auto beasPost = postOf("f1");
  ASSERT_TRUE(beasPost);
  EXPECT_TRUE(refused(manager->postLike(beasPost)));
  EXPECT_TRUE(refused(manager->commentPost(*beasPost, "Lovely")));
  EXPECT_TRUE(refused(manager->userFollow("u2")));
  EXPECT_TRUE(refused(manager->postRequestToCollaborate(postOf("c1"))));
  // A like of a post that isn't bea's goes through, so the refusals above come from the block and
  // not from a broken session.
  done(manager->postLike(postOf("f2")));
  EXPECT_FALSE(postOf("f1")->isLiked);
  // Fetched again after the refused like: the count is still the 2 it starts with.
  EXPECT_EQ(postOf("f1")->likesCount().value_or(-1), 2);
}

// What a screen reaches exists for every user, and a search answers by the word asked.
TEST_F(SBAppStandInTest, EveryUsersPostsThePromotedPicksAnyPostAndSearchesByTheWordAsked) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  const auto manager = SBSession::sharedInstance()->registry()->sonbrixManager();
  const auto recordsOf = [](const platform::reactive::Signal& request) {
    reactivetest::EventRecorder answer;
    answer.record(request);
    EXPECT_TRUE(runLoopUntil([&] { return answer.finished(); }));
    EXPECT_FALSE(answer.error());
    const auto page =
        answer.values().isEmpty() ? nullptr : answer.values().front().value<std::shared_ptr<SBPagination>>();
    return page ? page->data : QVariantList();
  };
  // Hides the fixture's helper, which expects view models. The lists here hold the post records
  // themselves.
  const auto postIds = [](const QVariantList& records) {
    QStringList ids;
    for (const QVariant& record : records) ids << record.value<std::shared_ptr<SBMediaPost>>()->id;
    return ids;
  };
  for (const QString user : {"u1", "u2", "u3", "u4", "u5"}) {
    const QVariantList posts = recordsOf(manager->userPublicPostsForApp(user, 10).next());
    EXPECT_FALSE(posts.isEmpty()) << "the recent posts of " << user.toStdString();
    // A list that isn't empty could still hold someone else's posts, so the owner of each is
    // compared with the user asked for.
    for (const QVariant& post : posts) EXPECT_EQ(post.value<std::shared_ptr<SBMediaPost>>()->profileID, user);
  }
  // Compared without sorting, so the order of the promoted posts counts as well.
  EXPECT_EQ(postIds(recordsOf(manager->promotedPosts().next())), QStringList({"f1", "o1", "o2"}));
  const QVariantList partners = recordsOf(manager->userCollaboratesWith("u3").next());
  ASSERT_EQ(partners.size(), 1) << "carl plays with dora";
  EXPECT_EQ(partners.front().value<std::shared_ptr<QXKUser>>()->username, "dora");
  reactivetest::EventRecorder post;
  post.record(manager->postGet("c1"));
  ASSERT_TRUE(runLoopUntil([&] { return post.finished(); }));
  ASSERT_FALSE(post.values().isEmpty()) << "a collaboration's post, to import";
  EXPECT_EQ(post.values().front().value<std::shared_ptr<SBMediaPost>>()->id, "c1");

  const auto tags = [&](const QString& word) {
    QStringList found;
    for (const QVariant& hit : recordsOf(manager->searchHashTags(word).next())) {
      found << hit.value<std::shared_ptr<SBTagSearchResult>>()->tag;
    }
    return found;
  };
  // A tag answers when it begins with the word: "jazz" also gives "jazzhands", and "cel" gives
  // "cello".
  EXPECT_EQ(tags("jazz"), QStringList({"jazz", "jazzhands"}));
  EXPECT_EQ(tags("cel"), QStringList({"cello"}));
  // No match is an empty page and not an error; recordsOf would report an error.
  EXPECT_EQ(tags("tuba"), QStringList());
  QStringList users;
  for (const QVariant& user : recordsOf(manager->searchUsername("o").next())) {
    users << user.value<std::shared_ptr<QXKUser>>()->username;
  }
  // The order of the answer isn't part of the check. Sorting goes by character code, so the
  // capital V comes before the small d.
  users.sort();
  EXPECT_EQ(users, QStringList({"VocalyneApp", "dora"}));
  EXPECT_EQ(postIds(recordsOf(manager->searchSong("seven").next())), QStringList({"f2"}));
  QStringList harmonies = postIds(recordsOf(manager->popularPosts(QStringLiteral("harmony"), false).next()));
  harmonies.sort();
  EXPECT_EQ(harmonies, QStringList({"c1", "f3", "p3"})) << "the posts whose caption, comments or trending tag name it";
}

// Uploads a picture, then downloads it from the address in the session's user record, so both the
// upload and the updated record are tested.
TEST_F(SBAppStandInTest, ASignedInUsersNewPictureGoesToTheirProfilesAddressAndComesBackAsUploaded) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  std::optional<platform::foundation::Error> failure;
  bool done = false;
  SBSession::sharedInstance()->updateProfilePicture(
      greenPicture(), {}, [&](const QVariant&, const std::optional<platform::foundation::Error>& error) {
        failure = error;
        done = true;
      });
  ASSERT_TRUE(runLoopUntil([&] { return done; }));
  ASSERT_FALSE(failure) << failure->description().toStdString();
  EXPECT_EQ(standIn.server().requestCount(QStringLiteral("/v1/profiles/u1/image")), 1);
  QNetworkAccessManager network;
  // The address is read after the upload has ended, when the session's user should point to the
  // new picture.
  const std::unique_ptr<QNetworkReply> reply(
      network.get(QNetworkRequest(SBSession::sharedInstance()->user()->profileImageUrl)));
  ASSERT_TRUE(runLoopUntil([&] { return reply->isFinished(); }));
  const QImage served = QImage::fromData(reply->readAll());
  ASSERT_EQ(served.size(), QSize(20, 20)) << "the picture as it was uploaded";
  // The middle pixel is compared exactly, which works because the picture is one colour and was
  // saved without loss.
  EXPECT_EQ(served.pixelColor(10, 10), QColor(Qt::green));
}

// Signing out while the new picture is still on its way cancels the upload: its
// answer, were it to come, would sign the old user back in.
TEST_F(SBAppStandInTest, SigningOutCancelsAPictureUploadUnderWay) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  // A complete record for anna: if it were still handled after the logout, it could make her the
  // session's user again.
  const QByteArray answer = R"({"profileID": "u1", "username": "anna", "email": "anna@example.com"})";
  standIn.server().serve("/v1/profiles/u1/image", {200, answer, testsupport::LocalHttpServer::Length::Trickled});
  bool ended = false;
  SBSession::sharedInstance()->updateProfilePicture(
      greenPicture(), {}, [&](const QVariant&, const std::optional<platform::foundation::Error>&) { ended = true; });
  // The logout must fall after the request has reached the server and before its answer is
  // complete, so the test waits for the request here.
  ASSERT_TRUE(
      runLoopUntil([&] { return standIn.server().requestCount(QStringLiteral("/v1/profiles/u1/image")) == 1; }));

  SBSession::sharedInstance()->logout();
  // Ends on either outcome. A callback that wrongly runs stops the wait at once and fails the
  // check below.
  ASSERT_TRUE(runLoopUntil([&] { return standIn.server().abandonedAnswers() == 1 || ended; }));
  EXPECT_EQ(standIn.server().abandonedAnswers(), 1) << "the upload's answer is no longer awaited";
  // The cancelled upload must not call back at all, not even with an error.
  EXPECT_FALSE(ended);
  EXPECT_FALSE(SBSession::sharedInstance()->user());
  EXPECT_FALSE(SBSession::sharedInstance()->isLoggedIn());
}

// The stand-in as a program: it prints the environment that points the program at it.
TEST_F(SBAppStandInTest, TheStandInProgramPrintsTheConfigurationThatReachesIt) {
  QProcess program;
  const QString certificates = home.path() + "/printed";
  program.start(QStringLiteral(VOCALYNE_STANDIN_PROGRAM), {QStringLiteral("--certificates"), certificates});
  QMap<QString, QString> printed;
  ASSERT_TRUE(runLoopUntil(
      [&] {
        // Reads whole lines only. A part of a line stays in the process's buffer until the rest
        // arrives on a later pass.
        while (program.canReadLine()) {
          const QString line = QString::fromUtf8(program.readLine()).trimmed();
          const qsizetype equals = line.indexOf('=');
          // Splits at the first equals sign, so a value may contain more of them: "A=b=c" is
          // stored as "b=c" under "A". Lines without a name in front are ignored.
          if (equals > 0) printed[line.left(equals)] = line.mid(equals + 1);
          // This line marks the end of the settings, so the map is complete when the wait ends.
          if (line == "ready") return true;
        }
        return false;
      },
      30));
  EXPECT_EQ(printed.value("VOCALYNE_SONBRIX_PINNEDCERTIFICATESFOLDER"), certificates);
  EXPECT_TRUE(QFile::exists(certificates + "/ServiceCA.vexa"));
  const QUrl api(printed.value("VOCALYNE_SONBRIX_APIBASEURL"));
  EXPECT_EQ(api.scheme(), "https");
  EXPECT_EQ(api.host(), "127.0.0.1");
  EXPECT_FALSE(printed.value("VOCALYNE_SONBRIX_CLIENTTOKEN").isEmpty());
  // The authority includes the port as well as the host, so both services have to be on the same
  // one.
  EXPECT_EQ(printed.value("VOCALYNE_SONBRIX_STREAMINGHOST"), api.authority()) << "the API's host streams the audio";
  EXPECT_FALSE(printed.value("VOCALYNE_SONBRIX_STREAMINGBUCKET").isEmpty());
  EXPECT_TRUE(QFile::exists(printed.value("VOCALYNE_CA_FILE"))) << "the streaming host's authority";
  program.terminate();
  // A program that doesn't end within ten seconds of being asked fails the test.
  EXPECT_TRUE(program.waitForFinished(10000));
}

// The Activity tab against the stand-in's records, clicked as a person would; with
// $VOCALYNE_SHOTS_DIR set, each segment's picture is saved there.
TEST_F(SBAppStandInTest, TheActivityTabShowsEachSegmentsRowsAndAnAcceptReachesTheService) {
  signIn();
  // Allowed at first so that the prompt for notifications stays out of the way. It is tested at
  // the end, once they are switched off.
  platform::services::PushService::shared().setUserNotificationsAllowed(true);
  const auto tabs = SBSonbrixTabs::make(sessionModel);
  const auto activityTab = std::dynamic_pointer_cast<platform::ui::NavigationController>(tabs.controllers.at(3));
  ASSERT_TRUE(activityTab);
  const auto screen = std::dynamic_pointer_cast<SBActivitiyViewController>(activityTab->viewControllers().front());
  ASSERT_TRUE(screen) << "a configured service shows the activity, not a notice";
  window->setRootViewController(activityTab);
  // Hides the inherited driver for the rest of this test; taps and pictures go through this one.
  platform::ui::TestDriver driver(*window);
  const auto shoot = [&](const QString& name) {
    driver.finishAnimations();
    // The wait happens whether or not a folder is set, so saving pictures doesn't change the pace
    // of the steps that follow.
    runLoopFor(0.3);
    const QString folder = qEnvironmentVariable("VOCALYNE_SHOTS_DIR");
    if (!folder.isEmpty()) driver.saveScreenshot(folder + "/activity-" + name + ".png");
  };
  const auto rowsOf = [&](int segment) { return screen->tableAt(segment).numberOfRows(0); };

  ASSERT_TRUE(runLoopUntil([&] { return rowsOf(0) == 3; })) << "likes of several posts, a comment, a featured post";
  // The marks come from the service's counts, which arrive apart from the rows, so they have a
  // wait of their own.
  ASSERT_TRUE(runLoopUntil([&] { return screen->segmentMarkedNew(1) && screen->segmentMarkedNew(2); }))
      << "the service counts unseen entries in Me and Collab";
  EXPECT_FALSE(screen->segmentMarkedNew(0));
  shoot("following");

  ASSERT_TRUE(driver.tap(*driver.findByIdentifier("ActivitySegment1")));
  ASSERT_TRUE(runLoopUntil([&] { return rowsOf(1) == 3; }));
  // Selecting the segment clears its mark.
  EXPECT_FALSE(screen->segmentMarkedNew(1)) << "seen once selected";
  EXPECT_FALSE(driver
                   .findAll([](const platform::ui::View& view) {
                     // Matched by its beginning, as the row's text goes on after these words.
                     return view.displayedText().startsWith("carl started following you ");
                   })
                   .empty());
  shoot("me");

  ASSERT_TRUE(driver.tap(*driver.findByIdentifier("ActivitySegment2")));
  ASSERT_TRUE(runLoopUntil([&] { return rowsOf(2) == 3; }));
  shoot("collab");
  ASSERT_TRUE(driver.tap(QStringLiteral("Accept")));
  EXPECT_TRUE(runLoopUntil([&] { return driver.find(QStringLiteral("Accepted")) != nullptr; }));
  // The label and the request are checked apart, since the row changing doesn't show that the
  // service was told. The path names the post, f4, and the person asking, u3.
  EXPECT_TRUE(runLoopUntil([&] { return standIn.server().requestCount("/v1/collaborators/f4/u3/approve") == 1; }));
  shoot("collab-accepted");

  // With notifications off, the screen asks once to enable them; Cancel only closes the prompt.
  platform::services::PushService::shared().setUserNotificationsAllowed(false);
  // The screen decides about the prompt when it appears. It is already showing, so the appearance
  // is repeated by hand.
  screen->viewWillAppear(false);
  EXPECT_FALSE(screen->permissionView().isHidden());
  shoot("permission-prompt");
  ASSERT_TRUE(driver.tap(QStringLiteral("Cancel")));
  driver.finishAnimations();
  EXPECT_TRUE(screen->permissionView().isHidden());
  EXPECT_EQ(activityTab->presentedViewController(), nullptr) << "no settings alert for Cancel";
  // Notifications are still off, so it is the earlier answer that keeps the prompt away this time.
  screen->viewWillAppear(false);
  EXPECT_TRUE(screen->permissionView().isHidden()) << "asked once per installation";
}

// Without the service's FAQ address the Activity tab's FAQ opens the program's own help
// page, as the information screen's Help Center does, never an empty page.
TEST_F(SBAppStandInTest, TheActivityTabsFaqWithoutAnAddressOpensTheProgramsHelpPage) {
  // No one signs in here: the FAQ has to be reachable while signed out.
  const auto tabs = SBSonbrixTabs::make(sessionModel);
  const auto activityTab = std::dynamic_pointer_cast<platform::ui::NavigationController>(tabs.controllers.at(3));
  ASSERT_TRUE(activityTab);
  window->setRootViewController(activityTab);
  platform::ui::TestDriver driver(*window);
  window->layoutIfNeeded();
  ASSERT_TRUE(driver.tap(QStringLiteral("FAQ")));
  const auto page = [&]() -> SBWebBrowserController* {
    // Looks for the browser inside a navigation stack presented over the window, and gives null
    // until it is there.
    auto* stack = dynamic_cast<platform::ui::NavigationController*>(window->topPresentedViewController());
    return stack ? dynamic_cast<SBWebBrowserController*>(stack->topViewController()) : nullptr;
  };
  // Must hold before the next check, which uses the page without testing it for null.
  ASSERT_TRUE(runLoopUntil([&] { return page() != nullptr; }));
  // The page's text loads after the browser has opened, so it is awaited. The phrase belongs to
  // the program's help page, which an empty page would lack.
  EXPECT_TRUE(runLoopUntil([&] { return page()->webBrowserView()->plainText().contains("Recording a take"); }))
      << page()->webBrowserView()->plainText().toStdString();
}

}  // namespace
