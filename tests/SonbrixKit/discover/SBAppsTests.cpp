/*
 * Follows the partner apps from the bucket's JSON to rows on the screen and to what their Make
 * buttons do. A test composes app records, sets them as the answer for apps/index.json, pushes the
 * list's view model so that the screen loads, and then reads or presses its rows. The scheme and
 * store id in a record decide where a press leads: to this app's studio, to another app, to a
 * store page or nowhere. The answer has to be set before the screen is pushed, since pushing is
 * what requests the list.
 */
#include "SonbrixKit/core/session/SBAppLink.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/core/session/SBSessionResult.h"
#include "SonbrixKit/discover/SBAppViewModel.h"
#include "SonbrixKit/discover/SBAppsModel.h"
#include "SonbrixKit/discover/SBAppsTableViewCell.h"
#include "SonbrixKit/discover/SBAppsViewController.h"
#include "SonbrixKit/discover/SBAppsViewModel.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "platform/services/StoreSheet.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"
#include "tests/SonbrixKit/discover/DiscoverTest.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

// One partner app of the bucket's list, opened by `scheme`, with `posts` featured posts.
QByteArray appRecord(const QString& name, const QString& scheme, int posts, const QString& storeId = {}) {
  QStringList featured;
  // Ids are the app's name and a running number, so "Looper" with 3 posts gets "Looper-0" to
  // "Looper-2", which the tests look for.
  for (int post = 0; post < posts; ++post)
    featured << QStringLiteral(R"({"videoID": "%1-%2", "profileID": "u1"})").arg(name).arg(post);
  // The fragment brings its own comma and goes right behind the scheme's closing quote. Without a
  // store id the whole key is left out, not sent empty, and the id is a bare JSON number although
  // the tests compare it as text.
  const QString store = storeId.isEmpty() ? QString() : QStringLiteral(R"(, "itunesAppId": %1)").arg(storeId);
  // The arg call with several strings fills all places in one pass, so a percent sign and digit
  // inside an inserted text would not be replaced again. The name goes into three places:
  // description, link name and icon address.
  return QStringLiteral(R"({"appDescription": "Makes %1", "featuredMediaPosts": [%2],
      "appLinks": {"ios": {"name": "%1", "iconUrl": "https://pictures.example/%1.png", "schema": "%3"%4}}})")
      .arg(name, featured.join(", "), scheme, store)
      .toUtf8();
}

class SBAppsTest : public DiscoverTest {
 protected:
  void answerApps(const QList<QByteArray>& apps) {
    QByteArray list = "{\"data\": [";
    // The comma goes before every record but the first; an empty list gives a valid "data": [].
    for (qsizetype i = 0; i < apps.size(); ++i) list += (i ? ", " : "") + apps[i];
    provider->answer("GET", "apps/index.json", ProviderAnswer::json(list + "]}"));
  }
  // The screen of the partner apps, pushed as a banner would, with its rows laid out.
  SBAppsViewController& pushedScreen() {
    manager->pushViewModel(list);
    // The push and the list's request have to finish before the top screen is looked up and laid
    // out, or there would be no rows to find.
    settle();
    auto* screen = dynamic_cast<SBAppsViewController*>(root->topViewController());
    EXPECT_TRUE(screen);
    window->layoutIfNeeded();
    return *screen;
  }
  // The row of `section`, scrolled into view.
  SBAppsTableViewCell* rowOf(SBAppsViewController& screen, int section) {
    // Scrolling without animation and laying out at once means the cell can be fetched on the very
    // next line. The result is null if the row has no cell of this type, which callers assert
    // where it matters.
    screen.tableView().scrollToRow({section, 0}, platform::ui::TableView::ScrollPosition::Top, false);
    window->layoutIfNeeded();
    return dynamic_cast<SBAppsTableViewCell*>(screen.tableView().cellForRow({section, 0}));
  }

  // Initialised after the base class has been constructed, so the session model and the manager it
  // needs already exist.
  std::shared_ptr<SBAppsViewModel> list =
      std::make_shared<SBAppsViewModel>(std::make_shared<SBAppsModel>(sessionModel), manager);
};

TEST_F(SBAppsTest, TheBucketsAppsAreRowsOfTheirOwnInFileOrder) {
  answerApps({appRecord("Looper", "partnerapp", 3), appRecord("Drums", "missingapp", 0)});
  // The title is known before anything has been loaded.
  EXPECT_EQ(list->title(), "Make");
  auto& screen = pushedScreen();
  EXPECT_EQ(provider->lastRequest().path, "apps/index.json");
  EXPECT_EQ(screen.title(), "Make");
  ASSERT_EQ(screen.tableView().numberOfSections(), 2) << "each app in a section of its own";
  auto* looper = rowOf(screen, 0);
  ASSERT_TRUE(looper);
  EXPECT_EQ(looper->appName().text(), "Looper");
  EXPECT_EQ(looper->appDescription().text(), "Makes Looper");
  EXPECT_EQ(looper->makeButton().titleLabel().text(), "Make");
  EXPECT_EQ(looper->featuredPostsCollectionView().numberOfItems(0), 3);
  // A QVariant gives back only the exact pointer type that was put in, so the base pointer is
  // taken out first and then cast to the app's view model.
  const auto& posts =
      std::dynamic_pointer_cast<SBAppViewModel>(looper->viewModel().value<std::shared_ptr<SBBaseViewModel>>())
          ->postViewModels();
  ASSERT_EQ(posts.size(), 3);
  EXPECT_EQ(posts[0]->postModel()->mediaPost()->id, "Looper-0");
  // As tiles in an app's row the posts play by themselves, without the follow button and play
  // icon.
  EXPECT_TRUE(posts[0]->autoPlay());
  EXPECT_FALSE(posts[0]->showFollowButton());
  EXPECT_FALSE(posts[0]->showVideoPlayIcon());
  ASSERT_TRUE(rowOf(screen, 1));
  EXPECT_EQ(rowOf(screen, 1)->appName().text(), "Drums");
}

// Heights follow the screen's width; an app without featured posts would divide by zero.
TEST_F(SBAppsTest, RowsAreSizedByTheScreenAndAnAppWithoutPostsGetsItsBandAlone) {
  answerApps({appRecord("Looper", "partnerapp", 3), appRecord("Drums", "partnerapp", 0)});
  // The first value of next is the whole page. If none came, value(0) is an invalid variant and
  // turns into an empty list, which the size check catches.
  const QVariantList rows = record(list->next()).values().value(0).toList();
  ASSERT_EQ(rows.size(), 2);
  const QRectF phone(0, 0, 375, 667);
  // Three posts share the width left after 16 points: (375 - 16) / 3 is about 119.67, plus 50
  // gives about 169.67. The third is not exact in binary, hence the tolerance; the row without
  // posts is compared exactly.
  EXPECT_NEAR(SBAppsTableViewCell::heightInFrame(phone, rows[0]), (375.0 - 16) / 3 + 50, 1e-9);
  EXPECT_EQ(SBAppsTableViewCell::heightInFrame(phone, rows[1]), SBAppsTableViewCell::appBandHeight);
  EXPECT_EQ(SBAppsTableViewCell::tileSide(335, 3), 98);
  EXPECT_EQ(SBAppsTableViewCell::tileSide(335.9, 3), 98) << "whole points of the width";
  EXPECT_EQ(SBAppsTableViewCell::tileSide(335, 0), 0);
}

TEST_F(SBAppsTest, MakeOpensThisAppsStudioOrTheOtherAppAndWaitsForTheEnd) {
  QList<QVariant> results;
  // Subscribed before any press, so that the result sent when the session ends is not missed.
  sessionModel->result().subscribeNext([&](const QVariant& result) { results << result; });
  answerApps({appRecord("Vocalyne", "vocalynesb", 1), appRecord("Looper", "partnerapp", 1)});
  auto& screen = pushedScreen();

  // The other app's row goes first because pressing this app's own row ends the social session.
  rowOf(screen, 1)->makeButton().sendActions(platform::ui::TouchUpInside);
  settle();
  EXPECT_EQ(opened, (QList<QUrl>{QUrl("partnerapp://make")}));
  EXPECT_TRUE(rowOf(screen, 1)->makeButton().isEnabled());

  rowOf(screen, 0)->makeButton().sendActions(platform::ui::TouchUpInside);
  settle();
  ASSERT_EQ(results.size(), 1) << "this app's own row ends the social session for the studio";
  // The link is wrapped twice: the signal's variant holds a session result, whose own variant
  // holds the link. The const in the pointer type has to match what was stored, or the value comes
  // out null.
  const auto link =
      results[0].value<std::shared_ptr<SBSessionResult>>()->result().value<std::shared_ptr<const SBAppLink>>();
  ASSERT_TRUE(link);
  EXPECT_EQ(link->type(), SBAppLink::make);
  EXPECT_TRUE(link->mediaPostId().isEmpty());
  EXPECT_EQ(opened.size(), 1) << "nothing leaves the program";
}

// The bucket names what Make opens: an app that is not here, or an address that must
// never leave the program, shows the app's store page instead, when it has one.
TEST_F(SBAppsTest, AnAppThatDoesNotOpenShowsItsStorePageAndTheButtonWaitsForIt) {
  // Three ways not to open: "Drums" is not installed, "Trap" names a scheme that must not be
  // opened, and "Ghost" is not installed and has no store id either.
  answerApps({appRecord("Drums", "missingapp", 1, "123456"), appRecord("Trap", "javascript", 1, "654321"),
              appRecord("Ghost", "missingapp", 1)});
  auto& screen = pushedScreen();
  auto& storeLog = platform::services::StoreSheet::shared().log();
  for (const auto& [section, storeId] : {std::pair{0, "123456"}, {1, "654321"}}) {
    SCOPED_TRACE(section);
    // Cleared in each round, so that the one record expected below belongs to this round's taps.
    storeLog.clear();
    auto& make = rowOf(screen, section)->makeButton();
    ASSERT_TRUE(driver.tap(make));
    // Sent before settle, while the first press is still being handled. Its outcome is not
    // asserted, as the button may already be disabled by then.
    driver.tap(make);
    settle();
    const auto loaded = storeLog.records("loadProduct");
    ASSERT_EQ(loaded.size(), 1u) << "a quick second press runs nothing";
    EXPECT_EQ(loaded.front().details.value("itemIdentifier"), storeId);
    EXPECT_FALSE(make.isEnabled()) << "until the store page is closed";
    // The store page has just been presented; it needs a layout before the driver can find and tap
    // its button.
    window->layoutIfNeeded();
    ASSERT_TRUE(driver.tap(QStringLiteral("Done")));
    settle();
    EXPECT_TRUE(make.isEnabled());
    // Closing has to leave nothing presented over the root, or the next round's tap would meet the
    // old page.
    EXPECT_EQ(window->topPresentedViewController(), window->rootViewController());
  }
  EXPECT_TRUE(opened.isEmpty()) << "a script address is never opened";

  storeLog.clear();
  auto& ghost = rowOf(screen, 2)->makeButton();
  ASSERT_TRUE(driver.tap(ghost));
  settle();
  EXPECT_TRUE(storeLog.records("loadProduct").empty()) << "no store id, nothing to show";
  // With no page to wait for, the press ends at once and the button is usable again without
  // "Done".
  EXPECT_TRUE(ghost.isEnabled());
}

}  // namespace
}  // namespace sonbrixtest
