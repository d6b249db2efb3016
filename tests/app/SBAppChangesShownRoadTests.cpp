// What a person changes on one screen shows on every screen opened afterwards, against
// the service's stateful stand-in and through the program's own wiring: follows made
// in a post's likers list and a like of the post, then the likers list again, a
// follower's page, the own followers list, the Activity tab's Me list and the post's
// likes text; and what one person does, another signed in after them sees.
#include "SonbrixKit/activity/SBActivitiesModel.h"
#include "SonbrixKit/activity/SBActivitiesViewModel.h"
#include "SonbrixKit/activity/SBActivitiyViewController.h"
#include "SonbrixKit/activity/SBActivityFollowCell.h"
#include "SonbrixKit/comments/SBCommentTableViewCell.h"
#include "SonbrixKit/comments/SBCommentsViewController.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/feed/SBFeedPostTableViewCell.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedUsersViewController.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/feed/SBFollowButton.h"
#include "SonbrixKit/people/SBProfileInfoHeaderView.h"
#include "SonbrixKit/people/SBRecommendedUserCell.h"
#include "SonbrixKit/people/SBRecommendedUserView.h"
#include "SonbrixKit/people/SBRecommendedUsersViewController.h"
#include "SonbrixKit/people/SBUserProfileViewController.h"
#include "SonbrixKit/people/SBUserTableViewCell.h"
#include "SonbrixKit/root/SBSonbrixTabBarController.h"
#include "SonbrixKit/root/SBSonbrixTabs.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/services/PushService.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/Label.h"
#include "tests/app/ProgramStandInTest.h"
#include "tests/support/RunLoop.h"

#include <gtest/gtest.h>

namespace {

using platform::ui::NavigationController;
using testsupport::runLoopUntil;

// Fixture for tests that move between screens by putting one tab at a time in the window, or by
// running the whole tab bar controller. The helpers look views up by polling and return raw
// pointers, null when nothing turned up in time, so the tests assert on them before going on. A
// pointer to a row is looked up again after a list has been left, scrolled or rebuilt, since its
// table may have laid out other cells by then.
class SBAppChangesShownRoadTest : public standintest::ProgramStandInTest {
 protected:
  // Nobody is signed in here and tabs is still empty, so showTab() has nothing to show until
  // openTabsSignedIn() or signInAs() has made the tabs. Tests that build SBSonbrixTabBarController
  // themselves need no more than signIn().
  SBAppChangesShownRoadTest() {
    sessionModel = SBSessionModel::create(SBSession::sharedInstance()->registry());
    window->makeKeyAndVisible();
  }
  // This body runs before any member or the base class is destroyed, so the view managers are
  // dismissed while the session model and the window still exist.
  ~SBAppChangesShownRoadTest() override {
    for (const auto& manager : sessionModel->viewManagers()) manager->dismissAll();
  }

  // Makes the tab itself the window's root, without a tab bar around it. The index is a position
  // in tabs.controllers: the tests use 0 for the feed, 3 for Activity and 4 for the own profile.
  std::shared_ptr<NavigationController> showTab(size_t index) {
    auto tab = std::dynamic_pointer_cast<NavigationController>(tabs.controllers.at(index));
    window->setRootViewController(tab);
    return tab;
  }
  // One polling step, in an order that matters: the run loop delivers waiting work, which may
  // start animations; these are then brought to their end; and layout comes last so that frames
  // and cells match the result. Conditions handed to runLoopUntil call it on each pass, so the run
  // loop is also run from within a wait.
  void settle() {
    testsupport::runLoopFor(0.05);
    driver.finishAnimations();
    window->layoutIfNeeded();
  }
  // The feed's row of the post `postId` when it is laid out.
  SBFeedPostTableViewCell* laidOutRow(const QString& postId) {
    window->layoutIfNeeded();
    // Only cells now in the view tree are found, so a post further down the list gives null even
    // when the feed has it. The predicate has already checked the type, which is why a static_cast
    // is enough below.
    for (auto* view : driver.findAll([](const platform::ui::View& each) {
           return dynamic_cast<const SBFeedPostTableViewCell*>(&each) != nullptr;
         })) {
      auto* row = static_cast<SBFeedPostTableViewCell*>(view);
      // A cell without a view model is passed over; it shows no post yet.
      if (row->postViewModel() && row->postViewModel()->postModel()->mediaPost()->id == postId) return row;
    }
    return nullptr;
  }
  // The feed's row of the post `postId`, once it is on screen.
  SBFeedPostTableViewCell* postRow(const QString& postId) {
    SBFeedPostTableViewCell* found = nullptr;
    // The lookup is assigned on each pass, so when the wait runs out found is null and not a row
    // from an earlier pass.
    runLoopUntil([&] { return (found = laidOutRow(postId)) != nullptr; });
    return found;
  }
  // The row of a post further down the feed, scrolled to.
  SBFeedPostTableViewCell* postRowBelow(NavigationController& feed, const QString& postId) {
    auto* screen = dynamic_cast<SBFeedViewController*>(feed.topViewController());
    if (!screen) return nullptr;
    auto& list = screen->tableView();
    // Steps down half a screen at a time, so that neighbouring positions overlap and no row is
    // jumped over. The content size is read afresh each time, as the list may grow. With a list
    // 600 high and content of 1500 the offsets are 0, 300, 600 and 900; there 900 + 600 reaches
    // the end and the loop stops, the row having been looked for once more at the last offset.
    while (!laidOutRow(postId) && list.contentOffset().y() + list.bounds().height() < list.contentSize().height()) {
      list.setContentOffset({0, list.contentOffset().y() + list.bounds().height() / 2});
      settle();
    }
    // Revealing the row may scroll the list again, so the row is looked up anew for the return
    // value instead of handing back the pointer from before the scroll.
    if (auto* row = laidOutRow(postId)) reveal(*row);
    return laidOutRow(postId);
  }
  // Scrolls the list `view` is in until all of it shows.
  void reveal(platform::ui::View& view) {
    // Only the nearest scroll view above the view is scrolled; the walk ends there. Without one
    // nothing happens.
    for (auto* above = view.superview(); above; above = above->superview()) {
      auto* list = dynamic_cast<platform::ui::ScrollView*>(above);
      if (!list) continue;
      const QRectF frame = view.convertRect(view.bounds(), list);
      // Only a view that reaches past the bottom edge moves the list. For a view ending at 900 in
      // a list 600 high and at offset 0, the new offset is 900 - 600 + 8 = 308, which leaves 8
      // below the view. The horizontal offset is kept.
      if (frame.bottom() > list->bounds().bottom()) {
        list->setContentOffset({list->contentOffset().x(), frame.bottom() - list->bounds().height() + 8});
      }
      settle();
      return;
    }
  }
  // The users list on top of `tab` once it shows `rows` rows; their rows by name.
  SBFeedUsersViewController* usersList(NavigationController& tab, int rows) {
    SBFeedUsersViewController* list = nullptr;
    // The row count is part of the wait because the screen can be on top before its users have
    // arrived.
    runLoopUntil([&] {
      settle();
      list = dynamic_cast<SBFeedUsersViewController*>(tab.topViewController());
      return list && list->tableView().numberOfRows(0) == rows;
    });
    // The count is checked again because list may be set when the wait runs out: a list with the
    // wrong number of rows is reported as null, the same as no list.
    return list && list->tableView().numberOfRows(0) == rows ? list : nullptr;
  }
  SBUserTableViewCell* userRow(SBFeedUsersViewController& list, const QString& name) {
    SBUserTableViewCell* found = nullptr;
    // Layout is forced before the cells are asked for, and a row that has no cell yet is skipped
    // and tried again on the next pass. The first row with the name wins.
    runLoopUntil([&] {
      window->layoutIfNeeded();
      for (int row = 0; row < list.tableView().numberOfRows(0) && !found; ++row) {
        auto* cell = dynamic_cast<SBUserTableViewCell*>(list.tableView().cellForRow({0, row}));
        if (cell && cell->usernameLabel().text() == name) found = cell;
      }
      return found != nullptr;
    });
    return found;
  }
  SBProfileInfoHeaderView* pageHeader(NavigationController& tab, const QString& name) {
    SBProfileInfoHeaderView* header = nullptr;
    // Waiting for the name, and not just for a header, keeps the caller from reading a header that
    // is up but not yet filled in, or the header of a page that is being replaced.
    runLoopUntil([&] {
      settle();
      auto* page = dynamic_cast<SBUserProfileViewController*>(tab.topViewController());
      header = page ? dynamic_cast<SBProfileInfoHeaderView*>(page->collectionView().headerForSection(0)) : nullptr;
      return header && header->usernameLabel().text() == name;
    });
    return header;
  }

  // The comments screen of the post `postId`, opened from its row's "more comments".
  SBCommentsViewController* openComments(NavigationController& feed, const QString& postId) {
    SBFeedPostTableViewCell* post = postRow(postId);
    if (!post) return nullptr;
    // The label has to be within the visible part of the feed before it can be tapped; a tap that
    // fails ends the helper with null.
    reveal(post->viewMoreLabel());
    if (!driver.tap(post->viewMoreLabel())) return nullptr;
    SBCommentsViewController* screen = nullptr;
    runLoopUntil([&] {
      settle();
      screen = dynamic_cast<SBCommentsViewController*>(feed.topViewController());
      return screen != nullptr;
    });
    return screen;
  }
  // The texts of the comments `screen` shows, oldest first.
  QStringList commentsShown(SBCommentsViewController& screen) {
    settle();
    QStringList texts;
    // Read once, before the scrolling, so rows added meanwhile are left for a later call. Callers
    // waiting for more rows call the method again.
    const int rows = screen.tableView().numberOfRows(SBCommentsViewController::CommentsSection);
    for (int row = 0; row < rows; ++row) {
      // A table keeps cells only for rows near the visible part, so each row is brought into view
      // without animation and laid out before its cell is asked for.
      screen.tableView().scrollToRow({SBCommentsViewController::CommentsSection, row},
                                     platform::ui::TableView::ScrollPosition::Bottom, false);
      window->layoutIfNeeded();
      auto* cell = dynamic_cast<SBCommentTableViewCell*>(
          screen.tableView().cellForRow({SBCommentsViewController::CommentsSection, row}));
      // A row without a comment cell still adds an empty text, so the length of the result equals
      // the number of rows and the positions stay right.
      texts << (cell ? cell->commentTextLabel().text() : QString());
    }
    return texts;
  }
  // Matches the beginning of a view's text, so anything that follows the given words does not
  // matter. It looks once; callers put it in a wait.
  bool shows(const QString& text) {
    return !driver.findAll([&](const platform::ui::View& view) { return view.displayedText().startsWith(text); })
                .empty();
  }
  // Signs in, with pushes allowed, and makes the tabs as at a start.
  void openTabsSignedIn() {
    ASSERT_NO_FATAL_FAILURE(signIn());
    platform::services::PushService::shared().setUserNotificationsAllowed(true);
    tabs = SBSonbrixTabs::make(sessionModel);
  }
  // Signs out and in as `email`, with the tabs made anew as at a start.
  void signInAs(const QString& email) {
    // The screens of the person leaving are dismissed before the session ends. The service keeps
    // its state and its request log across the change, which is what lets the next person see what
    // was done, and why request counts go on from the earlier total.
    for (const auto& manager : sessionModel->viewManagers()) manager->dismissAll();
    SBSession::sharedInstance()->logout();
    ASSERT_NO_FATAL_FAILURE(signIn(email));
    // The new tabs use the same session model as the old ones. The window is not switched here, so
    // the caller goes on with showTab() and looks up its screens and rows again.
    tabs = SBSonbrixTabs::make(sessionModel);
  }

  std::shared_ptr<SBSessionModel> sessionModel;
  SBSonbrixTabs tabs;
};

TEST_F(SBAppChangesShownRoadTest, FollowsAndALikeMadeOnOneScreenShowOnEveryScreenOpenedAfterwards) {
  ASSERT_NO_FATAL_FAILURE(openTabsSignedIn());
  auto feed = showTab(0);
  SBFeedPostTableViewCell* post = postRow("f1");
  ASSERT_TRUE(post) << "bea's featured post";
  // Waiting for the count from before the like makes the later \"3 Likes\" prove a change: 2 + 1.
  EXPECT_TRUE(runLoopUntil([&] { return post->likesLabel().text() == "2 Likes"; }));
  ASSERT_TRUE(driver.tap(post->likeButton()));
  // The later screens read the like from the service, so the test stops here if the request was
  // never sent.
  ASSERT_TRUE(runLoopUntil([&] { return requests("POST", "/v1/posts/f1/likes") == 1; }));
  EXPECT_TRUE(runLoopUntil([&] { return post->likesLabel().text() == "3 Likes"; }));

  // The likers, the user among them now; carl and dora followed there.
  reveal(post->likesLabel());
  ASSERT_TRUE(driver.tap(post->likesLabel()));
  SBFeedUsersViewController* likers = usersList(*feed, 3);
  ASSERT_TRUE(likers) << "carl, dora and the user who just liked the post";
  for (const QString name : {"carl", "dora"}) {
    SBUserTableViewCell* row = userRow(*likers, name);
    ASSERT_TRUE(row) << name.toStdString();
    // Checked before the tap so that the following state seen afterwards can only come from it.
    EXPECT_FALSE(row->followButton().following()) << name.toStdString();
    ASSERT_TRUE(driver.tap(row->followButton()));
    EXPECT_TRUE(runLoopUntil([&] { return row->followButton().following(); })) << name.toStdString();
  }
  // Both follows must have reached the service before the list is closed, or the screens opened
  // next could load a state without them.
  ASSERT_TRUE(runLoopUntil([&] { return requests("POST", "/v1/profiles/follow") == 2; }));
  feed->popViewController(false);
  settle();

  // The likers list opened anew.
  post = postRow("f1");
  // The row is fetched again after the return to the feed, as its table may have laid out new
  // cells.
  ASSERT_TRUE(post);
  reveal(post->likesLabel());
  ASSERT_TRUE(driver.tap(post->likesLabel()));
  likers = usersList(*feed, 3);
  ASSERT_TRUE(likers);
  SBUserTableViewCell* carl = userRow(*likers, "carl");
  ASSERT_TRUE(carl);
  EXPECT_TRUE(runLoopUntil([&] { return carl->followButton().following(); })) << "carl's row in the likers list";

  // carl's page.
  ASSERT_TRUE(driver.tap(carl->usernameLabel()));
  SBProfileInfoHeaderView* header = pageHeader(*feed, "carl");
  ASSERT_TRUE(header);
  EXPECT_TRUE(runLoopUntil([&] { return header->actionButton().currentTitle() == "Following"; })) << "carl's page";
  // carl had 41 followers before the follow above: 41 + 1 = 42.
  EXPECT_TRUE(runLoopUntil([&] { return header->followersLabelCount().text() == "42"; }))
      << "carl's followers count, the user among them";

  // The own followers list: dora follows the user and is followed back now.
  auto profile = showTab(4);
  SBProfileInfoHeaderView* own = pageHeader(*profile, "anna");
  ASSERT_TRUE(own);
  // The two are carl and dora, followed in the likers list.
  EXPECT_TRUE(runLoopUntil([&] { return own->followingLabelCount().text() == "2"; })) << "the user follows two";
  ASSERT_TRUE(driver.tap(own->followersLabelCount()));
  SBFeedUsersViewController* followers = usersList(*profile, 2);
  ASSERT_TRUE(followers);
  SBUserTableViewCell* dora = userRow(*followers, "dora");
  SBUserTableViewCell* bea = userRow(*followers, "bea");
  ASSERT_TRUE(dora && bea);
  EXPECT_TRUE(runLoopUntil([&] { return dora->followButton().following(); })) << "dora in the own followers list";
  // bea was not followed in this test, so her row shows that the buttons follow the real relation
  // and are not simply switched on for the whole list.
  EXPECT_FALSE(bea->followButton().following());

  // The Activity tab's Me list: "carl started following you" offers Following.
  auto activityTab = showTab(3);
  auto* activity = dynamic_cast<SBActivitiyViewController*>(activityTab->viewControllers().front().get());
  ASSERT_TRUE(activity);
  // The segment buttons must be in the view tree before the lookup below, whose result is used at
  // once.
  settle();
  ASSERT_TRUE(driver.tap(*driver.findByIdentifier("ActivitySegment1")));
  SBActivityFollowCell* followRow = nullptr;
  ASSERT_TRUE(runLoopUntil([&] {
    settle();
    // Rows of other kinds fail the cast and leave followRow null, so the scan stops at the first
    // follow row. Segment 1 and table 1 are the same list.
    for (int row = 0; row < activity->tableAt(1).numberOfRows(0) && !followRow; ++row) {
      followRow = dynamic_cast<SBActivityFollowCell*>(activity->tableAt(1).cellForRow({0, row}));
    }
    return followRow != nullptr;
  })) << "the row of carl's follow";
  EXPECT_TRUE(runLoopUntil([&] { return followRow->followButton().following(); })) << "carl in the Me list";

  // The feed opened anew still counts the like.
  tabs = SBSonbrixTabs::make(sessionModel);
  showTab(0);
  post = postRow("f1");
  ASSERT_TRUE(post);
  EXPECT_TRUE(runLoopUntil([&] { return post->likesLabel().text() == "3 Likes"; })) << "the post's likes text";
}

// A follow's push and a collaboration's, handed over while the program runs, open
// Activity's Me and Collab lists, which load once and show each entry once.
TEST_F(SBAppChangesShownRoadTest, PushesHandedOverWhileTheProgramRunsOpenListsThatLoadOnce) {
  // The root controller below brings its own tabs, so the fixture's tabs stay unused in this test.
  ASSERT_NO_FATAL_FAILURE(signIn());
  const auto root = SBSonbrixTabBarController::create(sessionModel);
  window->setRootViewController(root);
  window->layoutIfNeeded();
  // segment serves both as the push type handed to the root controller and as the index of the
  // table that should fill. path is what that list asks the service for, and list is the model its
  // entries are compared with.
  struct Case {
    int segment;
    QString path;
    std::shared_ptr<SBActivitiesModel> list;
  };
  // Both models are obtained before the first push is handed over, as the whole list of cases is
  // built before the loop starts.
  for (const Case& c : {Case{1, "/v1/notifications/me", SBActivitiesModel::me(sessionModel)},
                        Case{2, "/v1/notifications/me/collaborations", SBActivitiesModel::collab(sessionModel)}}) {
    SCOPED_TRACE(c.path.toStdString());
    root->showActivitesTabForPushType(c.segment);
    SBActivitiyViewController* activity = nullptr;
    ASSERT_TRUE(runLoopUntil([&] {
      settle();
      auto* stack = dynamic_cast<NavigationController*>(root->selectedViewController());
      activity = stack ? dynamic_cast<SBActivitiyViewController*>(stack->viewControllers().front().get()) : nullptr;
      return activity && activity->tableAt(c.segment).numberOfRows(0) > 0;
    })) << "the list shows its entries";
    int pages = 0;
    for (const auto& request : standIn.server().requests()) {
      // Adds 1 for a match and 0 otherwise. The path is compared whole because the first case's
      // path is the beginning of the second's; a prefix test would count collaboration requests
      // for the Me list too.
      pages += request.path == c.path && request.target.contains("size=");
    }
    EXPECT_EQ(pages, 1) << "one load (the unseen count asks the same path without a page size)";

    reactivetest::EventRecorder entries;
    // Asked for only after the requests were counted, so a load that next() might cause does not
    // enter the count above.
    entries.record(std::make_shared<SBActivitiesViewModel>(
                       c.list, std::dynamic_pointer_cast<SBViewManager>(sessionModel->viewManagers().front()))
                       ->next());
    ASSERT_TRUE(runLoopUntil([&] { return entries.finished(); }));
    // A single value is expected, holding the whole list of entries.
    ASSERT_EQ(entries.values().size(), 1);
    settle();
    // An entry added to the table twice would make the row count larger than the model's list.
    EXPECT_EQ(activity->tableAt(c.segment).numberOfRows(0), entries.values().first().toList().size())
        << "each entry once";
  }
}

TEST_F(SBAppChangesShownRoadTest, AnArtistFollowedInOnboardingIsFollowedInAPostsLikersList) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  const auto root = SBSonbrixTabBarController::create(sessionModel);
  window->setRootViewController(root);
  window->layoutIfNeeded();
  root->displayRecommendedUsers();
  SBRecommendedUsersViewController* pager = nullptr;
  ASSERT_TRUE(runLoopUntil([&] {
    settle();
    // Null until the onboarding is presented; the casts then give null as well and the wait goes
    // on.
    const auto* stack = dynamic_cast<NavigationController*>(root->presentedViewController());
    pager = stack ? dynamic_cast<SBRecommendedUsersViewController*>(stack->topViewController()) : nullptr;
    return pager && pager->recommendedUserView().recommendedCollectionView().numberOfItems(0) == 4;
  })) << "the recommended artists";
  auto& artists = pager->recommendedUserView();
  // One page to the right leads from the first artist to the second. The cell is looked up by the
  // pager's own current page, after settle() has finished the move.
  ASSERT_TRUE(driver.tap(artists.rightButton()));
  settle();
  auto* carl = dynamic_cast<SBRecommendedUserCell*>(
      artists.recommendedCollectionView().cellForItem({0, int(pager->currentPage())}));
  ASSERT_TRUE(carl) << "carl, the second artist";
  ASSERT_TRUE(driver.tap(carl->followButton()));
  // The follow must be at the service before the onboarding is dismissed and the likers list is
  // loaded.
  ASSERT_TRUE(runLoopUntil([&] { return requests("POST", "/v1/profiles/follow") == 1; }));
  root->dismiss(false);
  settle();

  root->setSelectedIndex(SBSonbrixTabBarController::FeedTab);
  auto feed = std::dynamic_pointer_cast<NavigationController>(root->viewControllers().front());
  ASSERT_TRUE(feed);
  SBFeedPostTableViewCell* post = postRow("f1");
  ASSERT_TRUE(post);
  reveal(post->likesLabel());
  ASSERT_TRUE(driver.tap(post->likesLabel()));
  // Two likers and not three, because the user does not like the post in this test.
  SBFeedUsersViewController* likers = usersList(*feed, 2);
  ASSERT_TRUE(likers);
  SBUserTableViewCell* row = userRow(*likers, "carl");
  ASSERT_TRUE(row);
  EXPECT_TRUE(runLoopUntil([&] { return row->followButton().following(); })) << "carl's row in the likers list";
  // dora was not followed in the onboarding, so only carl's button may show the follow.
  EXPECT_FALSE(userRow(*likers, "dora")->followButton().following());
}

// Two people on one service: anna likes, comments on and follows bea's post; bea sees
// all three, comments and follows back and likes another post; anna sees that.
TEST_F(SBAppChangesShownRoadTest, TwoPeopleSeeEachOthersCommentsLikesAndFollows) {
  ASSERT_NO_FATAL_FAILURE(openTabsSignedIn());
  auto feed = showTab(0);
  SBFeedPostTableViewCell* post = postRow("f1");
  ASSERT_TRUE(post) << "bea's featured post";
  ASSERT_TRUE(driver.tap(post->likeButton()));
  ASSERT_TRUE(driver.tap(post->followButton()));
  // Both actions have to be sent before the sign-out further down, since bea's lists are built
  // from them.
  ASSERT_TRUE(runLoopUntil(
      [&] { return requests("POST", "/v1/posts/f1/likes") == 1 && requests("POST", "/v1/profiles/follow") == 1; }));
  SBCommentsViewController* comments = openComments(*feed, "f1");
  ASSERT_TRUE(comments);
  ASSERT_EQ(commentsShown(*comments).size(), 2);
  // The tap gives the text view the focus; type() has no target to write into without it.
  ASSERT_TRUE(driver.tap(comments->commentTextView()));
  ASSERT_TRUE(driver.type("Lovely low notes"));
  ASSERT_TRUE(driver.tap(comments->commentButton()));
  ASSERT_TRUE(runLoopUntil([&] { return comments->comments().size() == 3; }));

  ASSERT_NO_FATAL_FAILURE(signInAs("bea@example.com"));
  auto activityTab = showTab(3);
  auto* activity = dynamic_cast<SBActivitiyViewController*>(activityTab->viewControllers().front().get());
  ASSERT_TRUE(activity);
  settle();
  ASSERT_TRUE(driver.tap(*driver.findByIdentifier("ActivitySegment1")));
  for (const QString said : {"anna liked your post", "anna commented on your post", "anna started following you"}) {
    EXPECT_TRUE(runLoopUntil([&] {
      settle();
      return shows(said);
    })) << said.toStdString();
  }
  // The newest follow's row, anna's, follows her back.
  SBActivityFollowCell* followRow = nullptr;
  // No wait is needed, as the loop above already waited for the text of this row. Rows are read
  // from the top, newest first.
  for (int row = 0; row < activity->tableAt(1).numberOfRows(0) && !followRow; ++row) {
    followRow = dynamic_cast<SBActivityFollowCell*>(activity->tableAt(1).cellForRow({0, row}));
  }
  ASSERT_TRUE(followRow);
  ASSERT_TRUE(driver.tap(followRow->followButton()));
  // The log covers both people: anna's follow of bea is the first request and bea's follow of anna
  // the second.
  ASSERT_TRUE(runLoopUntil([&] { return requests("POST", "/v1/profiles/follow") == 2; }));
  feed = showTab(0);
  post = postRow("f1");
  ASSERT_TRUE(post);
  EXPECT_TRUE(runLoopUntil([&] { return post->likesLabel().text() == "3 Likes"; }));
  EXPECT_EQ(post->viewMoreLabel().text(), "3 more comments");
  comments = openComments(*feed, "f1");
  ASSERT_TRUE(comments);
  EXPECT_EQ(commentsShown(*comments).size(), 3) << "as many as the post's row counts";
  // Position 2 is the third text, oldest first. value() gives an empty string when the list is
  // shorter, so the check fails instead of reading past the end.
  EXPECT_EQ(commentsShown(*comments).value(2), "Lovely low notes") << "anna's, the newest";
  ASSERT_TRUE(driver.tap(comments->commentTextView()));
  ASSERT_TRUE(driver.type("Thank you!"));
  ASSERT_TRUE(driver.tap(comments->commentButton()));
  ASSERT_TRUE(runLoopUntil([&] { return comments->comments().size() == 4; }));
  feed->popViewController(false);
  settle();
  // f2 lies further down the feed, and the post on it is reached by scrolling because postRow()
  // would wait for a row that is not laid out.
  post = postRowBelow(*feed, "f2");
  ASSERT_TRUE(post) << "carl's post";
  reveal(post->likeButton());
  ASSERT_TRUE(driver.tap(post->likeButton()));
  ASSERT_TRUE(runLoopUntil([&] { return requests("POST", "/v1/posts/f2/likes") == 1; }));
  auto profile = showTab(4);
  SBProfileInfoHeaderView* own = pageHeader(*profile, "bea");
  ASSERT_TRUE(own);
  // 340 followers before, and anna's follow makes 341.
  EXPECT_TRUE(runLoopUntil([&] { return own->followersLabelCount().text() == "341"; })) << "anna among them";

  ASSERT_NO_FATAL_FAILURE(signInAs("anna@example.com"));
  activityTab = showTab(3);
  activity = dynamic_cast<SBActivitiyViewController*>(activityTab->viewControllers().front().get());
  ASSERT_TRUE(activity);
  // No segment is tapped first: the list on show at the start tells what followed people did.
  // bea's like and comment appear there because anna followed her in the first part.
  EXPECT_TRUE(runLoopUntil([&] {
    settle();
    return shows("bea liked this post") && shows("bea commented on this post");
  })) << "what the people anna follows did";
  ASSERT_TRUE(driver.tap(*driver.findByIdentifier("ActivitySegment1")));
  EXPECT_TRUE(runLoopUntil([&] {
    settle();
    return shows("bea started following you");
  }));
  feed = showTab(0);
  post = postRow("f1");
  ASSERT_TRUE(post);
  // The label counts the comments the service has: the 2 from the start, anna's and bea's. The
  // screen opened next begins with fewer, which is why the two numbers differ.
  EXPECT_EQ(post->viewMoreLabel().text(), "4 more comments");
  comments = openComments(*feed, "f1");
  ASSERT_TRUE(comments);
  EXPECT_EQ(commentsShown(*comments).size(), 3) << "the newest, as the post's record carries them";
  // Four comments exist and three are shown, so one is left to load.
  ASSERT_TRUE(comments->hasMore());
  ASSERT_TRUE(driver.tap("Load more comments"));
  // The list shows the older comment a turn of the main loop after the model has it.
  ASSERT_TRUE(runLoopUntil([&] { return comments->comments().size() == 4 && commentsShown(*comments).size() == 4; }))
      << "and the older one";
  EXPECT_FALSE(comments->hasMore());
  // Of the four texts, mid(2) leaves out the two from the start and keeps the last two, in the
  // order they were written. It also shows that the older comment was put before the others and
  // not after them.
  EXPECT_EQ(commentsShown(*comments).mid(2), QStringList({"Lovely low notes", "Thank you!"}));
}

}  // namespace
