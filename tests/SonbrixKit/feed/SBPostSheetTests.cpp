/*
 * Checks the two action sheets of a post, more and promote, and what follows from choosing an
 * entry. A test runs a sheet through the action manager, reads the titles from the alert on screen
 * and taps one by its text; the choice then ends the sheet, opens a confirmation card or sends a
 * request. Requests go to the fixture's provider, which gives the answers set up beforehand and
 * keeps a list of what was sent. The signed-in user is "me", so the owner named in a post decides
 * which rights apply.
 */
#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/feed/SBMoreViewModel.h"
#include "SonbrixKit/feed/SBPostActionViewController.h"
#include "SonbrixKit/feed/SBPostActionViewModel.h"
#include "SonbrixKit/feed/SBPostPromoteViewModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/AlertController.h"
#include "tests/SonbrixKit/feed/FeedTest.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

using platform::foundation::Error;
using platform::ui::AlertController;

const Error refused = Error::make("com.sonbrix.core.SBErrorDomain", 3, "The service refused");

// Signs in as "me" with importing allowed, which the Import entry in the expected titles relies
// on. The recorder of the sheet's run is a member so that a test can still ask for its completion
// after a later tap.
class PostSheetTest : public FeedTest {
 protected:
  void SetUp() override {
    signIn("me");
    settings->setCanImport(true);
  }

  // Opens the sheet and answers the titles it offers, in the order shown.
  QStringList open(const std::shared_ptr<SBPostSheetViewModel>& sheet) {
    sheetRun = record(manager->action(sheet, {}));
    settle();
    const auto* shown = dynamic_cast<AlertController*>(presented());
    if (!shown) return {};
    QStringList titles;
    for (const auto& action : shown->displayedActions()) titles << action->title();
    return titles;
  }
  std::shared_ptr<SBMoreViewModel> more(const std::shared_ptr<SBMediaPost>& record, bool managing = false) {
    return std::make_shared<SBMoreViewModel>(modelOf(record, managing), manager);
  }
  std::shared_ptr<SBPostPromoteViewModel> promote(const std::shared_ptr<SBMediaPost>& record) {
    auto sheet = std::make_shared<SBPostPromoteViewModel>(modelOf(record), manager);
    // Asks for the playlist entry, but does not guarantee it: the entry also needs streaming to be
    // switched on in the settings.
    sheet->setShowAddToPlaylistPost(true);
    return sheet;
  }
  // A failed assertion leaves just this helper, not the test that called it, so later checks still
  // run and may fail as a consequence.
  void choose(const QString& title) {
    ASSERT_TRUE(driver.tap(title)) << title.toStdString();
    settle();
  }

  SBRequestBuilder builder;
  reactivetest::EventRecorder sheetRun;
};

// Ownership brings Delete, Import and Edit Caption; Privacy is missing when the own post is
// collaborative. A collaborator gets Hide from profile here in a list opened for managing, and
// reporting depends on the post having a report address, whoever owns it.
TEST_F(PostSheetTest, TheMoreSheetOffersWhatTheUsersRightsAllow) {
  auto own = appPost("p1", "me");
  own->reportUrl = QUrl("https://sonbrix.example/report/p1");
  auto ownCollaborative = appPost("p2", "me");
  ownCollaborative->collaborative = true;
  auto others = appPost("p3", "you");
  auto joined = appPost("p4", "you");
  joined->collaborators << SBCollaborator::withProfileID("me");
  auto reportable = appPost("p5", "you");
  reportable->reportUrl = QUrl("https://sonbrix.example/report/p5");

  struct Case {
    const char* name;
    std::shared_ptr<SBMoreViewModel> sheet;
    QStringList titles;
  };
  // Uses the same record as the first case, so the missing report entry can come only from the
  // flag and not from the post.
  auto hidingReport = more(own);
  hidingReport->setHideReportIssueButton(true);
  const std::vector<Case> cases = {
      {"own post", more(own), {"Delete", "Import", "Edit Caption", "Privacy", "Report issue", "Cancel"}},
      {"own collaborative post", more(ownCollaborative), {"Delete", "Import", "Edit Caption", "Cancel"}},
      {"report hidden", hidingReport, {"Delete", "Import", "Edit Caption", "Privacy", "Cancel"}},
      {"another's post", more(others), {"Cancel"}},
      {"a collaboration in a managing list", more(joined, true), {"Hide from profile", "Cancel"}},
      {"another's reportable post", more(reportable), {"Report issue", "Cancel"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(open(c.sheet), c.titles) << c.name;
    // The post counts as being edited while its sheet is open, and Cancel has to clear that again;
    // a flag left set would outlast the sheet.
    EXPECT_TRUE(c.sheet->postModel()->editing()) << c.name;
    choose("Cancel");
    EXPECT_TRUE(sheetRun.completed()) << c.name;
    EXPECT_FALSE(c.sheet->postModel()->editing()) << c.name;
  }
  EXPECT_TRUE(provider->requests().isEmpty());
}

// Promotion and saving follow different rules. The owner can save but not promote, a stranger can
// promote but not save, and a collaborator can do both. If the user already promotes the post,
// removal takes the place of promotion.
TEST_F(PostSheetTest, ThePromoteSheetOffersPromotionByOwnershipAndThePlaylistWhenStreaming) {
  auto promotedByMe = appPost("p1", "you");
  promotedByMe->promoted = true;
  promotedByMe->promotingUser = std::make_shared<SBMediaPostCommentMention>();
  promotedByMe->promotingUser->setUserID("me");
  auto joined = appPost("p2", "you");
  joined->collaborators << SBCollaborator::withProfileID("me");

  EXPECT_EQ(open(promote(appPost("p0", "me"))),
            QStringList({"Add to Playlist", "Share", "Save to Photo Library", "Cancel"}));
  choose("Cancel");
  EXPECT_EQ(open(promote(appPost("p3", "you"))),
            QStringList({"Add to Playlist", "Promote Post on Feed", "Share", "Cancel"}));
  choose("Cancel");
  EXPECT_EQ(open(promote(promotedByMe)), QStringList({"Add to Playlist", "Remove from Promotion", "Share", "Cancel"}));
  choose("Cancel");
  EXPECT_EQ(open(promote(joined)),
            QStringList({"Add to Playlist", "Promote Post on Feed", "Share", "Save to Photo Library", "Cancel"}));
  choose("Cancel");
  // Changed last, because the setting stays off for the rest of the test. The sheet still asks for
  // the playlist entry, so its absence is due to the setting.
  settings->setDisplayStreaming(false);
  EXPECT_EQ(open(promote(appPost("p3", "you"))), QStringList({"Promote Post on Feed", "Share", "Cancel"}));
  choose("Cancel");
  EXPECT_TRUE(provider->requests().isEmpty());
}

// Three entries lead to a card that asks first. Deleting an own post and hiding a joint one put
// the same question, so the entry tapped, not the wording, tells them apart.
TEST_F(PostSheetTest, ConfirmationsAskTheirQuestionAndCancelSendsNothing) {
  auto promotedByMe = appPost("p2", "you");
  promotedByMe->promoted = true;
  promotedByMe->promotingUser = std::make_shared<SBMediaPostCommentMention>();
  promotedByMe->promotingUser->setUserID("me");
  auto joined = appPost("p3", "you");
  joined->collaborators << SBCollaborator::withProfileID("me");

  struct Case {
    std::shared_ptr<SBPostSheetViewModel> sheet;
    QString entry;
    QString question;
  };
  const std::vector<Case> cases = {
      {more(appPost("p1", "me")), "Delete", "Remove post from your projects and profile?"},
      {more(joined, true), "Hide from profile", "Remove post from your projects and profile?"},
      {promote(promotedByMe), "Remove from Promotion", "Are you sure you want to stop promoting this post?"},
  };
  for (const Case& c : cases) {
    open(c.sheet);
    choose(c.entry);
    const auto* card = dynamic_cast<SBPostActionViewController*>(presented());
    // Checked before the card is used: a missing card would otherwise be read through a null
    // pointer in the next check.
    ASSERT_TRUE(card) << c.entry.toStdString();
    EXPECT_EQ(card->viewModel()->message(), c.question);
    EXPECT_TRUE(driver.find("Yes")) << c.entry.toStdString();
    EXPECT_TRUE(driver.find(c.question)) << c.entry.toStdString();
    choose("Cancel");
    EXPECT_FALSE(dynamic_cast<SBPostActionViewController*>(presented())) << c.entry.toStdString();
  }
  EXPECT_TRUE(provider->requests().isEmpty());
}

TEST_F(PostSheetTest, AFailedDeleteShowsItsErrorAndASuccessfulOneClosesTheCard) {
  QStringList deleted;
  // Listens for the notice that tells lists to drop a post. It carries the post's id, and it must
  // not be sent when the service refuses.
  const auto observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      SBFeedPostModel::feedPostDeletedNotification, nullptr, nullptr, [&](const platform::foundation::Notification& n) {
        deleted << n.userInfo.value(SBFeedPostModel::feedPostIdKey).toString();
      });
  // Built with the same builder just to learn the method and path under which the provider must
  // answer; this request itself is not sent.
  const auto request = builder.buildPostDelete("p1");
  provider->answer(request->HTTPMethod(), pathOf(request), ProviderAnswer::error(refused));
  open(more(appPost("p1", "me")));
  choose("Delete");
  choose("Yes");
  // The error comes up as an alert over the card. OK closes the alert alone, and the card below
  // has to be out of its busy state for a second Yes.
  ASSERT_TRUE(dynamic_cast<AlertController*>(presented()));
  EXPECT_TRUE(driver.find("The service refused"));
  EXPECT_TRUE(deleted.isEmpty());
  choose("OK");
  auto* card = dynamic_cast<SBPostActionViewController*>(presented());
  ASSERT_TRUE(card) << "the card stays open for another try";
  EXPECT_FALSE(card->isWorking());

  // Set for the same method and path, this answer takes the place of the refusal, so the second
  // try succeeds without opening the sheet again.
  provider->answer(request->HTTPMethod(), pathOf(request), ProviderAnswer::json("{}"));
  choose("Yes");
  EXPECT_EQ(presented(), nullptr);
  EXPECT_EQ(deleted, QStringList({"p1"}));
}

// Promoting sends its request straight from the sheet, with no card in between. The busy flag has
// to fall on failure as well as success, or the post would go on looking as if it were being
// promoted.
TEST_F(PostSheetTest, AFailedPromoteEndsItsBusyState) {
  const auto request = builder.buildPostPromote("p3");
  provider->answer(request->HTTPMethod(), pathOf(request), ProviderAnswer::error(refused));
  const auto sheet = promote(appPost("p3", "you"));
  open(sheet);
  choose("Promote Post on Feed");
  EXPECT_EQ(provider->requests().size(), 1);
  EXPECT_FALSE(sheet->postModel()->isPromoting());
}

}  // namespace
}  // namespace sonbrixtest
