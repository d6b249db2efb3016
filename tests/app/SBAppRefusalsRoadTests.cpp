// What the service refuses and explains, said to the person in its words, against the
// service's HTTPS stand-in and through the program's own wiring: someone blocked by the
// owner of a post clicks Follow, the heart, Send under a comment and Collab's Request.
#include "SonbrixKit/comments/SBCommentsViewController.h"
#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/feed/SBFeedPostTableViewCell.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/feed/SBFollowButton.h"
#include "SonbrixKit/root/SBSonbrixTabs.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/TableView.h"
#include "tests/app/ProgramStandInTest.h"
#include "tests/support/RunLoop.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using platform::ui::AlertController;
using platform::ui::NavigationController;
using testsupport::runLoopUntil;

// Two other accounts first block one user; that user then signs in and tries four actions on two
// feed posts, each expected to raise the same one-button alert. Rows are found by post id in the
// live feed, tapped through the driver, and the alert is read and closed before the next action.
// The blocks have to come first, because they are made through the same shared session and each
// ends with a logout. Row lookup needs `feed` to be set.
const QString blockedYou = QStringLiteral("This user has blocked you");

class SBAppRefusalsRoadTest : public standintest::ProgramStandInTest {
 protected:
  SBAppRefusalsRoadTest() {
    sessionModel = SBSessionModel::create(SBSession::sharedInstance()->registry());
    window->makeKeyAndVisible();
  }
  ~SBAppRefusalsRoadTest() override {
    // Runs before the members are destroyed, so the session model still exists while its view
    // managers dismiss what they show.
    for (const auto& manager : sessionModel->viewManagers()) manager->dismissAll();
  }

  // Each of these people, signed in in turn, blocks anna.
  void blockAnnaBy(const QStringList& emails) {
    const auto session = SBSession::sharedInstance();
    for (const QString& email : emails) {
      // An ASSERT leaves only the function it stands in, so a failed sign-in ends this helper and
      // the caller needs its own ASSERT_NO_FATAL_FAILURE to stop too.
      ASSERT_NO_FATAL_FAILURE(signIn(email));
      reactivetest::EventRecorder blocked;
      blocked.record(session->registry()->sonbrixManager()->userBlock("u1"));
      // Logging out waits for the block's answer, since the call is made through the session that
      // `logout` ends.
      ASSERT_TRUE(runLoopUntil([&] { return blocked.finished(); }));
      ASSERT_FALSE(blocked.error());
      session->logout();
    }
  }
  void settle() {
    // Pending work runs first, then the animations it started are finished, and layout comes last
    // so that frames read afterwards are current.
    testsupport::runLoopFor(0.05);
    driver.finishAnimations();
    window->layoutIfNeeded();
  }
  // The feed's row of `postId`, scrolled into view; null when the feed never shows it.
  SBFeedPostTableViewCell* postRow(const QString& postId) {
    SBFeedPostTableViewCell* found = nullptr;
    runLoopUntil([&] {
      settle();
      const auto rows = driver.findAll([](const platform::ui::View& each) {
        return dynamic_cast<const SBFeedPostTableViewCell*>(&each) != nullptr;
      });
      for (auto* view : rows) {
        auto* row = static_cast<SBFeedPostTableViewCell*>(view);
        // A row without a view model is skipped, as there is no post id to compare.
        if (row->postViewModel() && row->postViewModel()->postModel()->mediaPost()->id == postId) found = row;
      }
      if (found) return true;
      // Further down the feed, once it shows rows and no further than its end, so a
      // feed still loading on a busy machine is not scrolled past before it is drawn.
      auto* screen = dynamic_cast<SBFeedViewController*>(feed->topViewController());
      if (screen && !rows.empty()) {
        auto& list = screen->tableView();
        // With content 3000 high in a list 800 high, `end` is 2200: from 2000 the half-height step
        // would reach 2400 and is held at 2200. Content shorter than the list gives 0. Half steps
        // make successive views overlap, so a row cut off in one is seen in the next. The search
        // starts at the current offset and works downwards.
        const double end = std::max(0.0, list.contentSize().height() - list.bounds().height());
        list.setContentOffset({0, std::min(end, list.contentOffset().y() + list.bounds().height() / 2)});
      }
      return false;
    });
    if (found) revealInList(*found);
    return found;
  }
  void revealInList(platform::ui::View& view) {
    // Only the nearest enclosing scroll view is moved; the walk starts at the superview, so `view`
    // itself is not a candidate.
    for (auto* above = view.superview(); above; above = above->superview()) {
      auto* list = dynamic_cast<platform::ui::ScrollView*>(above);
      if (!list) continue;
      const QRectF frame = view.convertRect(view.bounds(), list);
      list->setContentOffset({0, frame.top()});
      settle();
      return;
    }
  }
  // The alert on top once it is up: its message and its buttons' titles.
  QStringList alertShown() {
    AlertController* alert = nullptr;
    runLoopUntil([&] {
      settle();
      alert = dynamic_cast<AlertController*>(window->topPresentedViewController());
      return alert != nullptr;
    });
    // An empty list makes a caller's comparison fail with a readable difference instead of
    // dereferencing null.
    if (!alert) return {};
    QStringList shown{alert->message()};
    for (const auto& action : alert->actions()) shown << action->title();
    return shown;
  }
  void closeAlert() {
    ASSERT_TRUE(driver.tap("OK"));
    // Waits until the alert is really gone; otherwise the next `alertShown` could read this one
    // again and pass wrongly.
    ASSERT_TRUE(runLoopUntil([&] {
      settle();
      return !dynamic_cast<AlertController*>(window->topPresentedViewController());
    }));
  }

  std::shared_ptr<SBSessionModel> sessionModel;
  SBSonbrixTabs tabs;
  // Null until the test assigns it; `postRow` dereferences it.
  std::shared_ptr<NavigationController> feed;
};

TEST_F(SBAppRefusalsRoadTest, ABlockedPersonsFollowLikeCommentAndJoinAreRefusedInTheServicesWords) {
  ASSERT_NO_FATAL_FAILURE(blockAnnaBy({"bea@example.com", "carl@example.com"}));
  ASSERT_NO_FATAL_FAILURE(signIn());
  tabs = SBSonbrixTabs::make(sessionModel);
  feed = std::dynamic_pointer_cast<NavigationController>(tabs.controllers.at(0));
  window->setRootViewController(feed);
  // Message first, then button titles, so equality also proves that OK is the only button.
  const QStringList refusal{blockedYou, "OK"};

  auto* beas = postRow("f1");
  ASSERT_TRUE(beas) << "bea's post in the feed";
  ASSERT_TRUE(driver.tap(beas->followButton()));
  EXPECT_EQ(alertShown(), refusal) << "Follow";
  ASSERT_NO_FATAL_FAILURE(closeAlert());
  // The refusal must leave the post's model unfollowed, not just show an alert.
  EXPECT_FALSE(beas->postViewModel()->postModel()->isFollowed());

  ASSERT_TRUE(driver.tap(beas->likeButton()));
  EXPECT_EQ(alertShown(), refusal) << "the heart";
  ASSERT_NO_FATAL_FAILURE(closeAlert());
  EXPECT_FALSE(beas->postViewModel()->postModel()->isLiked());

  ASSERT_TRUE(driver.tap(beas->commentButton()));
  SBCommentsViewController* comments = nullptr;
  ASSERT_TRUE(runLoopUntil([&] {
    comments = dynamic_cast<SBCommentsViewController*>(feed->topViewController());
    // `type` names no target, so the text view must be editing before the text is sent.
    return comments && comments->commentTextView().isEditing();
  }));
  ASSERT_TRUE(driver.type("Lovely take"));
  ASSERT_TRUE(driver.tap(comments->commentButton()));
  EXPECT_EQ(alertShown(), refusal) << "a comment";
  ASSERT_NO_FATAL_FAILURE(closeAlert());
  EXPECT_EQ(comments->commentTextView().text(), "Lovely take") << "what was typed stays";
  // `postRow` scrolls only while the feed is the top controller, so the comments page is popped
  // first.
  feed->popViewController(false);

  auto* carls = postRow("f5");
  ASSERT_TRUE(carls) << "carl's post, open to collaborators on request";
  ASSERT_TRUE(driver.tap(carls->rightActionButton()));
  ASSERT_TRUE(runLoopUntil([&] {
    settle();
    return driver.find("Request") != nullptr;
  }));
  ASSERT_TRUE(driver.tap("Request"));
  EXPECT_EQ(alertShown(), refusal) << "a request to join";
  ASSERT_NO_FATAL_FAILURE(closeAlert());
  EXPECT_FALSE(carls->postViewModel()->postModel()->mediaPost()->collaborationRequested);
  // Exactly one POST shows that the request reached the service and was not repeated after the
  // refusal.
  EXPECT_EQ(requests("POST", "/v1/collaborators/f5"), 1);
}

}  // namespace
