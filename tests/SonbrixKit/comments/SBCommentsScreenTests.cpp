/*
 * Drives the comments screen as a person would, with typing, taps, pulls and confirmed alerts, and
 * compares what it shows with the requests that reached the provider. A screen test prepares
 * answers, opens the screen through the post's view model, acts, and calls settle() so that
 * pending work is done before it looks. Sending, deleting and paging go out as requests and come
 * back into screen.comments(), which runs oldest first, and the table rows follow that list. The
 * test of the fading candidate list works on a bare view and opens no screen.
 */
#include "SonbrixKit/comments/SBCommentTableViewCell.h"
#include "SonbrixKit/comments/SBCommentViewModel.h"
#include "SonbrixKit/comments/SBCommentsViewController.h"
#include "SonbrixKit/comments/SBMentionField.h"
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/controllers/AlertAction.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/RefreshControl.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/views/Label.h"
#include "tests/SonbrixKit/comments/CommentsTest.h"

#include <QDir>

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

class CommentsScreenTest : public CommentsTest {
 protected:
  // Opens the post's comments as its comment button does, the keyboard up.
  SBCommentsViewController& open(const std::shared_ptr<SBMediaPost>& stored) {
    // The screen is reached through the post's view model and not constructed directly, so the
    // push itself is tested along with it. settle() has to come before the look at the top view
    // controller.
    post_ = SBFeedPostViewModel::create(modelOf(stored), manager, false, true);
    post_->showComment(true);
    settle();
    auto* screen = dynamic_cast<SBCommentsViewController*>(root->topViewController());
    EXPECT_TRUE(screen) << "the comments screen is pushed";
    return *screen;
  }
  // Saves what the window shows when $VOCALYNE_SHOTS_DIR names a folder.
  void shoot(const QString& name) {
    // With the variable unset the folder is empty and nothing is saved, yet the animations still
    // finish and the layout still runs. A test therefore takes the same course with and without
    // pictures.
    const QString folder = qEnvironmentVariable("VOCALYNE_SHOTS_DIR");
    driver.finishAnimations();
    window->layoutIfNeeded();
    if (!folder.isEmpty()) driver.screenshot().save(QDir(folder).filePath(name + ".png"));
  }
  // Presses a button of the alert on show, which must already be presented. A failed ASSERT leaves
  // this helper only, and the calling test goes on.
  void choose(const QString& action) {
    ASSERT_TRUE(dynamic_cast<platform::ui::AlertController*>(window->topPresentedViewController()))
        << action.toStdString();
    // Lays the alert out first, so that its buttons have their places when the driver looks for
    // one to tap.
    window->layoutIfNeeded();
    ASSERT_TRUE(driver.tap(action)) << action.toStdString();
    settle();
  }
  // Kept after open() returns, because a test also reads the count text of the post's row while
  // the screen changes the comments.
  std::shared_ptr<SBFeedPostViewModel> post_;
};

TEST_F(CommentsScreenTest, ACommentWithAChosenMentionIsSentByIdAndShowsAtOnce) {
  signIn("me");
  auto stored = postWith({comment("c1", "first!", "u5")}, 1);
  stored->setCaption(QStringLiteral("our #duet"));
  provider->answer("GET", "users/autocomplete", ProviderAnswer::json(R"({"data":[{"userID":"u2","username":"jon"}]})"));
  // The answer holds the text with the id, "hi @u2 ", and the record that names u2. The new row
  // can show "hi @jon " only by putting the two together.
  provider->answer("POST", "posts/p1/comment",
                   ProviderAnswer::json(R"({"_id":"c2","comment":"hi @u2 ","user":{"profileID":"me","username":"mia"},)"
                                        R"("mentions":[{"userID":"u2","username":"jon"}]})"));
  auto& screen = open(stored);
  ASSERT_TRUE(screen.commentTextView().isEditing()) << "the comment button brings up the keyboard";
  shoot("comments-opened");

  ASSERT_TRUE(driver.type("hi @jo"));
  settle();
  EXPECT_EQ(provider->lastRequest().query.value("prefix").toString(), "jo");
  // Waits for the list and does not just settle, since the candidates must be visible before one
  // can be tapped.
  ASSERT_TRUE(driver.waitFor([&] { return !screen.mentionTableView().isHidden(); }));
  shoot("comments-mention-candidates");
  ASSERT_TRUE(driver.tap("jon"));
  settle();
  // Choosing replaces the typed "@jo" with the full name and a blank. The caret lands at 3 + 4 + 1
  // = 8: "hi ", "@jon" and the blank.
  EXPECT_EQ(screen.commentTextView().text(), "hi @jon ");
  EXPECT_EQ(screen.commentTextView().selectedRange().location, 8) << "the caret after the blank";
  EXPECT_TRUE(screen.mentionTableView().isHidden());
  shoot("comments-mention-inserted");

  ASSERT_TRUE(driver.tap(screen.commentButton()));
  settle();
  EXPECT_EQ(provider->lastRequest().path, "posts/p1/comment");
  EXPECT_EQ(provider->lastRequest().body->value("comment").toString(), "hi @u2 ");
  // One comment was embedded and one was sent; the list is oldest first, so the new one is at the
  // back.
  ASSERT_EQ(screen.comments().size(), 2);
  EXPECT_EQ(screen.comments().back()->comment().string(), "hi @jon ");
  EXPECT_TRUE(driver.findByText("hi @jon ")) << "the new row shows";
  EXPECT_TRUE(screen.commentTextView().text().isEmpty());
  shoot("comments-sent");
}

// A letter typed inside a chosen name turns it into plain text, so deleting that
// letter again deletes only the letter: the comment goes out with the name as typed.
TEST_F(CommentsScreenTest, TypingInsideAChosenMentionMakesItPlainTextAndDeletingTheLetterKeepsTheName) {
  signIn("me");
  provider->answer("GET", "users/autocomplete",
                   ProviderAnswer::json(R"({"data":[{"userID":"u2","username":"anna"}]})"));
  provider->answer(
      "POST", "posts/p1/comment",
      ProviderAnswer::json(R"({"_id":"c2","comment":"hi @anna ","user":{"profileID":"me","username":"mia"}})"));
  auto& screen = open(postWith({}, 0));
  ASSERT_TRUE(driver.type("hi @an"));
  settle();
  ASSERT_TRUE(driver.waitFor([&] { return !screen.mentionTableView().isHidden(); }));
  ASSERT_TRUE(driver.tap("anna"));
  settle();
  ASSERT_EQ(screen.commentTextView().text(), "hi @anna ");

  // Position 6 counts "hi " as 3 and "@an" as 3, which puts the caret strictly inside the name and
  // not at its edge.
  screen.commentTextView().setSelectedRange({6, 0});  // "hi @an|na "
  ASSERT_TRUE(driver.type("x"));
  settle();
  EXPECT_EQ(screen.commentTextView().text(), "hi @anxna ") << "the letter stays where it was typed";
  ASSERT_TRUE(driver.pressKey(Qt::Key_Backspace));
  settle();
  EXPECT_EQ(screen.commentTextView().text(), "hi @anna ") << "only the letter goes: the name is no mention any more";

  // The field now reads exactly as it did when "anna" was a mention, so the request is what shows
  // the difference: a name that is still linked would go out as "@u2".
  ASSERT_TRUE(driver.tap(screen.commentButton()));
  settle();
  EXPECT_EQ(provider->lastRequest().path, "posts/p1/comment");
  EXPECT_EQ(provider->lastRequest().body->value("comment").toString(), "hi @anna ")
      << "sent as the letters typed, not as a mention of u2";
}

TEST_F(CommentsScreenTest, CandidatesThatArriveWhileTheListFadesOutKeepItShown) {
  const auto list = std::make_shared<platform::ui::View>();
  // Starts hidden and transparent, so the first call has a change to animate and the later calls
  // start from a list that is fully shown.
  list->setHidden(true);
  list->setAlpha(0);
  SBMentionField::showCandidates(list, true);
  driver.finishAnimations();
  SBMentionField::showCandidates(list, false);
  // Follows the fade-out with no finishAnimations() between, so the fade-out's end is still
  // pending when the list is wanted again. If that end hid the list regardless, the new candidates
  // would vanish.
  SBMentionField::showCandidates(list, true);
  driver.finishAnimations();
  EXPECT_FALSE(list->isHidden()) << "the fade-out's end came after the fade-in began";
  EXPECT_EQ(list->alpha(), 1);

  // The plain fade-out is checked too, so the case above cannot be met by never hiding the list.
  SBMentionField::showCandidates(list, false);
  driver.finishAnimations();
  EXPECT_TRUE(list->isHidden());
}

TEST_F(CommentsScreenTest, DeletingAConfirmedCommentReachesTheServiceAndDropsTheRow) {
  signIn("owner");
  // c2 comes first in the stored list but c1 is the older one, so row 0 of the table is c1,
  // written by u5 and not by the signed-in owner.
  auto& screen = open(postWith({comment("c2", "second", "u6"), comment("c1", "first", "u5")}, 2));
  provider->answer("DELETE", "posts/p1/comment/c1", ProviderAnswer::json("{}"));
  auto* row = dynamic_cast<SBCommentTableViewCell*>(
      screen.tableView().cellForRow({SBCommentsViewController::CommentsSection, 0}));
  ASSERT_TRUE(row);
  EXPECT_FALSE(row->deleteCommentButton().isHidden()) << "the post's owner deletes anyone's comment";
  EXPECT_FALSE(row->replyCommentButton().isHidden());
  // The row's actions open first, then its delete button brings up an alert, and the request waits
  // for "Delete" in that alert.
  ASSERT_TRUE(driver.tap(row->moreOptionsButton()));
  settle();
  EXPECT_TRUE(row->editOptionsShown());
  shoot("comments-row-actions");
  ASSERT_TRUE(driver.tap(row->deleteCommentButton()));
  settle();
  choose("Delete");
  EXPECT_EQ(provider->lastRequest().method, "DELETE");
  EXPECT_EQ(provider->lastRequest().path, "posts/p1/comment/c1");
  ASSERT_EQ(screen.comments().size(), 1);
  EXPECT_EQ(screen.comments().front()->comment().string(), "second");
}

// What others did since the post's row was loaded shows on the screen: it reads the
// post when it opens and at each pull, and the row's count text follows.
TEST_F(CommentsScreenTest, TheCommentsAreReadWhenTheScreenOpensAndAtEachPull) {
  signIn("me");
  const auto shown = [](const SBCommentsViewController& screen) {
    QStringList texts;
    for (const auto& row : screen.comments()) texts << row->comment().string();
    return texts;
  };
  // The stored post below knows one comment, while the service already has three. The names on the
  // screen can therefore come only from the read made on opening, and the count text "3 more
  // comments" comes from the fresh total.
  provider->answer("GET", "videos/p1", ProviderAnswer::json(R"({"videoID":"p1","profileID":"owner","totalComments":3,
    "comments":{"data":[{"_id":"c3","comment":"third"},{"_id":"c2","comment":"second"},{"_id":"c1","comment":"first"}]}})"));
  auto& screen = open(postWith({comment("c1", "first", "u5")}, 1));
  EXPECT_EQ(shown(screen), QStringList({"first", "second", "third"}));
  EXPECT_EQ(screen.tableView().numberOfRows(SBCommentsViewController::CommentsSection), 3);
  EXPECT_EQ(post_->comments()->viewMore(), "3 more comments");

  // Replaces the answer for the same path before the pull. The shorter list must take the place of
  // the old rows and not be merged into them, or "first" and "second" would stay.
  provider->answer("GET", "videos/p1", ProviderAnswer::json(R"({"videoID":"p1","profileID":"owner","totalComments":1,
    "comments":{"data":[{"_id":"c3","comment":"third"}]}})"));
  screen.refreshControl().pull();
  settle();
  EXPECT_EQ(shown(screen), QStringList({"third"})) << "comments deleted elsewhere go";
  EXPECT_FALSE(screen.refreshControl().isRefreshing());
  EXPECT_EQ(post_->comments()->viewMore(), "1 more comment");
}

// A comment's age follows the clock: while the screen shows, and when it shows again
// after another screen was over it.
TEST_F(CommentsScreenTest, ACommentsAgeFollowsTheClock) {
  // Declared before anything else, so that the comment's date and the waits below run on the same
  // virtual time.
  platform::foundation::VirtualTimerClock clock;
  signIn("me");
  auto written = comment("c1", "first", "me");
  written->createdDate = platform::foundation::mainLoopDateTime();
  auto& screen = open(postWith({written}, 1));
  const auto ageShown = [&] {
    // The cell is fetched anew at every look, as the table may have replaced it. The text "no row"
    // makes a missing cell fail the comparison and not crash the test.
    auto* row = dynamic_cast<SBCommentTableViewCell*>(
        screen.tableView().cellForRow({SBCommentsViewController::CommentsSection, 0}));
    return row ? row->createdDateLabel().text().trimmed() : QString("no row");
  };
  const auto wait = [&](double seconds) {
    // Ages are rounded down to whole units: 90 seconds show as "1m".
    clock.advanceBy(seconds);
    settle();
  };
  EXPECT_EQ(ageShown(), "0s");
  wait(90);
  EXPECT_EQ(ageShown(), "1m") << "while the screen shows";

  root->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
  settle();
  // The clock runs on while another screen covers this one: 90 + 360 = 450 seconds, or seven and a
  // half minutes, which shows as "7m".
  wait(6 * 60);
  root->popViewController(false);
  settle();
  EXPECT_EQ(ageShown(), "7m") << "back on the screen six minutes later";
}

TEST_F(CommentsScreenTest, DeletingACommentAlreadyGoneSaysSoAndDropsTheRow) {
  signIn("owner");
  auto& screen = open(postWith({comment("c2", "second", "u6"), comment("c1", "first", "u5")}, 2));
  // The service answers with its not-found error, which here counts as done: the person gets a
  // message and the row goes, as it would after a successful delete.
  provider->answer("DELETE", "posts/p1/comment/c1",
                   ProviderAnswer::error(SBError::shared().errorWithErrorCode(SBError::notFoundCode)));
  auto* row = dynamic_cast<SBCommentTableViewCell*>(
      screen.tableView().cellForRow({SBCommentsViewController::CommentsSection, 0}));
  ASSERT_TRUE(row);
  ASSERT_TRUE(driver.tap(row->moreOptionsButton()));
  settle();
  ASSERT_TRUE(driver.tap(row->deleteCommentButton()));
  settle();
  choose("Delete");
  // This is a second alert; choose("Delete") has already answered the one that asked for
  // confirmation.
  auto* told = dynamic_cast<platform::ui::AlertController*>(window->topPresentedViewController());
  ASSERT_TRUE(told) << "the person is told";
  EXPECT_EQ(told->message(), "This comment was already deleted.");
  choose("OK");
  ASSERT_EQ(screen.comments().size(), 1);
  EXPECT_EQ(screen.comments().front()->comment().string(), "second");
}

TEST_F(CommentsScreenTest, TheLoadMoreRowPutsOlderCommentsInFrontAndGoesWithTheLastPage) {
  signIn("me");
  // One comment is embedded out of three, with cursor 9. The cursor makes the load row appear and
  // is sent back as "after".
  auto& screen = open(postWith({comment("c3", "third", "u5")}, 3, 9));
  EXPECT_EQ(screen.tableView().numberOfRows(SBCommentsViewController::LoadMoreSection), 1);
  provider->answer(
      "GET", "posts/p1/comments",
      ProviderAnswer::json(R"({"data":[{"_id":"c2","comment":"second"},{"_id":"c1","comment":"first"}]})"));
  ASSERT_TRUE(driver.tap(*driver.findByLabel("Load more comments")));
  settle();
  EXPECT_EQ(provider->lastRequest().query.value("after").toString(), "9");
  QStringList shown;
  for (const auto& row : screen.comments()) shown << row->comment().string();
  // The page arrives as second, first and is turned round before it goes in front of "third". It
  // has no cursor of its own, so the load row goes.
  EXPECT_EQ(shown, QStringList({"first", "second", "third"}));
  EXPECT_EQ(screen.tableView().numberOfRows(SBCommentsViewController::LoadMoreSection), 0);
}

TEST_F(CommentsScreenTest, TheInputBarGrowsWithItsTextBetweenFiftyPointsAndAThirdOfTheScreen) {
  signIn("me");
  auto& screen = open(postWith({}, 0));
  EXPECT_DOUBLE_EQ(screen.commentViewHeight(), 50);
  // Thirty times five characters make 150, enough to wrap over several lines and still under the
  // limit of 160.
  driver.type(QString("line ").repeated(30));
  settle();
  const double grown = screen.commentViewHeight();
  EXPECT_GT(grown, 50);
  EXPECT_LE(grown, screen.view().bounds().height() / 3);
  EXPECT_EQ(screen.commentTextView().text().size(), 150);
  // 150 characters are in the field, so 10 of the 300 pasted ones fit and the rest is cut off; the
  // paste is not refused as a whole. The field is then full, and the 20 letters typed next add
  // nothing.
  screen.commentTextView().paste(QString(300, 'y'));
  EXPECT_EQ(screen.commentTextView().text(), QString("line ").repeated(30) + QString(10, 'y'))
      << "a paste past 160 keeps what fits";
  driver.type(QString(20, 'x'));
  EXPECT_EQ(screen.commentTextView().text().size(), 160) << "typing stops at 160";
}

}  // namespace
}  // namespace sonbrixtest
