// A post's comments as a person reaches them against the service's HTTPS stand-in,
// through the program's own wiring: the Feed tab's comment button, a mention picked
// from the candidates, Send, and deleting the comment again.
#include "SonbrixKit/comments/SBCommentTableViewCell.h"
#include "SonbrixKit/comments/SBCommentsViewController.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/root/SBSonbrixTabs.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "app/SBAppHostServices.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBHostServices.h"
#include "tests/app/ProgramStandInTest.h"
#include "tests/platform/reactive/EventRecorder.h"
#include "tests/support/RunLoop.h"
#include "tests/support/SonbrixStandIn.h"
#include "tests/support/TemporaryHome.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using platform::ui::NavigationController;
using testsupport::runLoopUntil;

// Holds the session model and the tabs for the whole test. Signing in and building the tabs are
// left to the test body, in that order.
class SBAppCommentsRoadTest : public standintest::ProgramStandInTest {
 protected:
  SBAppCommentsRoadTest() {
    sessionModel = SBSessionModel::create(SBSession::sharedInstance()->registry());
    window->makeKeyAndVisible();
  }
  ~SBAppCommentsRoadTest() override {
    // Each view manager lets go of its screens here, while the tabs and the session model are
    // still alive; the members are destroyed after this body.
    for (const auto& manager : sessionModel->viewManagers()) manager->dismissAll();
  }

  // The last request to `path`, else an empty one.
  testsupport::LocalHttpServer::Request last(const QByteArray& method, const QString& path) {
    testsupport::LocalHttpServer::Request found;
    for (const auto& request : standIn.server().requests()) {
      // Every match overwrites the one before, so the latest request wins. With no match the
      // default request is returned, whose method equals no real one.
      if (request.method == method && request.path == path) found = request;
    }
    return found;
  }

  std::shared_ptr<SBSessionModel> sessionModel;
  SBSonbrixTabs tabs;
};

TEST_F(SBAppCommentsRoadTest, ACommentWithAMentionIsSentByIdShowsAtOnceAndCanBeDeleted) {
  // A failed assertion inside `signIn()` would only leave that helper; the wrapper makes it end
  // the test too.
  ASSERT_NO_FATAL_FAILURE(signIn());
  tabs = SBSonbrixTabs::make(sessionModel);
  // Only the first tab's stack becomes the window's root, so no tab bar is involved and pushed
  // screens show up as this stack's top controller.
  auto tab = std::dynamic_pointer_cast<NavigationController>(tabs.controllers.at(0));
  window->setRootViewController(tab);
  ASSERT_TRUE(runLoopUntil([&] {
    // Layout is forced on every poll so that rows for a feed that has just arrived exist before
    // the button is searched for.
    window->layoutIfNeeded();
    return driver.findByLabel("Add Comment") != nullptr;
  })) << "the feed shows bea's post";
  ASSERT_TRUE(driver.tap(*driver.findByLabel("Add Comment")));
  SBCommentsViewController* screen = nullptr;
  ASSERT_TRUE(runLoopUntil([&] {
    screen = dynamic_cast<SBCommentsViewController*>(tab->topViewController());
    return screen && screen->commentTextView().isEditing();
  })) << "the comment button opens the comments with the keyboard up";

  // The starting count doubles as an index: with 2 comments held, the new one makes 3 and sits in
  // row 2, which is the row fetched below.
  const qsizetype held = screen->comments().size();
  EXPECT_EQ(held, 2) << "the comments the post's record carries";
  ASSERT_TRUE(driver.type("What a take @be"));
  ASSERT_TRUE(runLoopUntil([&] {
    window->layoutIfNeeded();
    return !screen->mentionTableView().isHidden() && driver.find("bea") != nullptr;
  })) << "the service's candidates for \"be\"";
  ASSERT_TRUE(driver.tap("bea"));
  // Picking the candidate replaces the typed "@be" with "@bea" and a trailing space.
  EXPECT_EQ(screen->commentTextView().text(), "What a take @bea ");
  ASSERT_TRUE(driver.tap(screen->commentButton()));
  ASSERT_TRUE(runLoopUntil([&] { return screen->comments().size() == held + 1; })) << "the new comment shows at once";
  const auto sent = QJsonDocument::fromJson(last("POST", "/v1/posts/f1/comment").body).object();
  // The text view shows the name but the body sent carries the id: "@bea" becomes "@u2", with the
  // rest of the text and the trailing space unchanged.
  EXPECT_EQ(sent.value("comment").toString(), "What a take @u2 ");

  auto* row = dynamic_cast<SBCommentTableViewCell*>(
      screen->tableView().cellForRow({SBCommentsViewController::CommentsSection, int(held)}));
  ASSERT_TRUE(row);
  EXPECT_FALSE(row->deleteCommentButton().isHidden()) << "one's own comment can be deleted";
  ASSERT_TRUE(driver.tap(row->moreOptionsButton()));
  // The delete button already counts as not hidden before the options open, so the wait is on the
  // options themselves; the tap on delete follows only then.
  ASSERT_TRUE(runLoopUntil([&] { return row->editOptionsShown(); }));
  ASSERT_TRUE(driver.tap(row->deleteCommentButton()));
  // Deleting asks first. The question must be on screen before "Delete" is tapped by its text, and
  // the count drops back to `held` only after that.
  ASSERT_TRUE(runLoopUntil([&] { return driver.find("Are you sure you want to delete this comment?") != nullptr; }));
  ASSERT_TRUE(driver.tap("Delete"));
  ASSERT_TRUE(runLoopUntil([&] { return screen->comments().size() == held; }));
  // Comparing the method proves the request was made, because `last()` gives an empty request when
  // the service never received one for this comment.
  EXPECT_EQ(last("DELETE", "/v1/posts/f1/comment/k9").method, "DELETE");
}

}  // namespace
