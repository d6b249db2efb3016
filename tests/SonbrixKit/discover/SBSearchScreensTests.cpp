/*
 * Tests what the search lists show and what their rows open. Text enters through the Discover view
 * model, the scope's model asks the scripted service, and the list turns the outcome into loading,
 * result or notice rows, or into an alert. The helpers read the row counts and tap a result. The
 * last test runs the screen on a clock of its own, so that the list can lag behind its model.
 */
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/discover/SBSearchLoadingCell.h"
#include "SonbrixKit/discover/SBSearchModel.h"
#include "SonbrixKit/feed/SBDetailFeedViewModel.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBHashtagFeedViewModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"
#include "tests/SonbrixKit/discover/SearchScreenTest.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

using platform::foundation::Error;
using platform::ui::IndexPath;

const QString listSearchPath = QStringLiteral("search");

class SBSearchScreensTest : public SearchScreenTest {
 protected:
  SBSearchViewController& tagList() { return *container->tagSearchViewController(); }
  SBSearchViewController& musicList() { return *container->musicSearchViewController(); }
  // Null when nothing is presented, or when what is presented is not an alert.
  platform::ui::AlertController* alert() const {
    return dynamic_cast<platform::ui::AlertController*>(window->topPresentedViewController());
  }
  // The counts stand for the loading row, the results and the empty notice, in that order; {1, 1,
  // 0} is a search running above one earlier result.
  static QList<int> rowCounts(SBSearchViewController& list) {
    auto& table = list.tableView();
    table.layoutIfNeeded();
    return {table.numberOfRows(0), table.numberOfRows(1), table.numberOfRows(2)};
  }
  // The assertions end this helper and not the calling test, so callers check the screen they
  // expect afterwards.
  void tapRow(SBSearchViewController& list, int row) {
    list.tableView().layoutIfNeeded();
    auto* cell = list.tableView().cellForRow({SBSearchViewController::ResultsSection, row});
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver.tap(*cell));
    settle();
  }
};

TEST_F(SBSearchScreensTest, TheLoadingRowShowsAtOnceAndTheResultsReplaceItInOneReload) {
  EXPECT_EQ(rowCounts(tagList()), (QList<int>{0, 0, 1})) << "the empty notice before any search";
  EXPECT_TRUE(driver.findByText("No items available"));
  provider->answer("GET", listSearchPath, ProviderAnswer::json(R"({"data": [{"tag": "jazz", "count": 3}]})"));
  discover->search("jazz");
  // A step of 0 delivers what is due now and leaves the typing pause running. This shows the
  // loading row before any request could have been answered.
  clock->advanceBy(0);
  EXPECT_EQ(rowCounts(tagList()), (QList<int>{1, 0, 0})) << "before the pause is over";
  settle();
  EXPECT_EQ(rowCounts(tagList()), (QList<int>{0, 1, 0}));
  EXPECT_TRUE(driver.findByText("#jazz"));
  EXPECT_EQ(tagList().tableView().rectForRow({1, 0}).height(), 50);

  provider->answer("GET", listSearchPath, ProviderAnswer::json(R"({"data": []})"));
  discover->search("jazzz");
  clock->advanceBy(0);
  tagList().tableView().layoutIfNeeded();
  auto* loading = dynamic_cast<SBSearchLoadingCell*>(tagList().tableView().cellForRow({0, 0}));
  ASSERT_TRUE(loading);
  EXPECT_EQ(loading->searchLabel().text(), "jazzz");
  EXPECT_TRUE(loading->activityIndicator().isAnimating());
  EXPECT_EQ(rowCounts(tagList()), (QList<int>{1, 1, 0})) << "the previous results stay while searching";
  settle();
  EXPECT_EQ(rowCounts(tagList()), (QList<int>{0, 0, 1}));
  EXPECT_FALSE(alert()) << "no matches is no failure";
}

TEST_F(SBSearchScreensTest, AFailureEmptiesTheListAndAlertsOnceOnlyWhileOnline) {
  provider->answer("GET", listSearchPath, ProviderAnswer::json(R"({"data": [{"tag": "jazz"}]})"));
  discover->search("jazz");
  settle();
  provider->answer("GET", listSearchPath,
                   ProviderAnswer::error(Error::make("com.sonbrix", 500, "The service is down.")));
  discover->search("rock");
  settle();
  // The model keeps its last results after a failure, so it is the list that has to drop the
  // "jazz" row here.
  EXPECT_EQ(rowCounts(tagList()), (QList<int>{0, 0, 1}));
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), "Sonbrix");
  EXPECT_EQ(alert()->message(), "The service is down.");
  // Comparing the pointer, and not just the text, shows that the next failure neither replaced the
  // alert nor put another over it.
  auto* shown = alert();
  discover->search("pop");
  settle();
  EXPECT_EQ(alert(), shown) << "no second alert over the first";
  // The alert must be gone before the offline part, where the absence of an alert is what is
  // checked. The scripted answer there is still the error.
  shown->dismiss(false);
  settle();

  setReachable(false);
  auto offline = SBSearchViewController::create(discover->peopleSearchViewModel());
  root->pushViewController(offline, false);
  settle();
  discover->peopleSelected();
  discover->search("anna");
  settle();
  EXPECT_EQ(rowCounts(*offline), (QList<int>{0, 0, 1}));
  EXPECT_FALSE(alert()) << "offline, only the notice shows";
}

TEST_F(SBSearchScreensTest, TagAndMusicRowsOpenTheirFeeds) {
  provider->answer("GET", listSearchPath, ProviderAnswer::json(R"({"data": [{"tag": "jazz", "count": 7}]})"),
                   {{"tag", "jazz"}});
  discover->search("jazz");
  settle();
  tapRow(tagList(), 0);
  const auto hashtag = topViewModel<SBHashtagFeedViewModel>();
  ASSERT_TRUE(hashtag);
  EXPECT_EQ(hashtag->hashtag().string(), "#jazz");
  EXPECT_EQ(hashtag->hashtagCount().string(), "7 Posts");
  // Back at the root, the container still has "jazz" as its last text, so choosing the music scope
  // is enough to search it again.
  root->popToRootViewController(false);
  settle();

  provider->answer("GET", listSearchPath, ProviderAnswer::json(postsPage({"p1", "p2", "p3"})), {{"music", "jazz"}});
  discover->musicSelected();
  settle();
  ASSERT_EQ(musicList().data().size(), 3);
  musicList().tableView().layoutIfNeeded();
  EXPECT_EQ(musicList().tableView().rectForRow({1, 1}).height(), 100);
  tapRow(musicList(), 1);
  const auto detail = topViewModel<SBDetailFeedViewModel>();
  ASSERT_TRUE(detail);
  const auto shown = std::dynamic_pointer_cast<SBFeedPostViewModel>(detail->detailViewModel());
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->postModel()->mediaPost()->id, "p2");
}

// The model has a newer, shorter answer that the list has not shown yet: tapping a row
// the answer lacks opens nothing.
TEST_F(SBSearchScreensTest, AMusicRowTheNewerResultsLackOpensNothing) {
  provider->answer("GET", listSearchPath, ProviderAnswer::json(postsPage({"p1", "p2", "p3"})), {{"music", "jazz"}});
  provider->answer("GET", listSearchPath, ProviderAnswer::json(postsPage({"p9"})), {{"music", "jazzy"}});
  // The list gets a scheduler that moves only when the test runs it, while the other one stays on
  // the ordinary clock. The model can then take in an answer that the screen has not yet drawn.
  const auto screenClock = std::make_shared<platform::reactive::TestScheduler>();
  SBModelSchedulers::replace(screenClock, clock);
  auto list = SBSearchViewController::create(discover->musicSearchViewModel());
  root->pushViewController(list, false);
  // Asking for the view loads it while `screenClock` is still in force. The next line puts the
  // ordinary clock back for whatever is created later.
  list->view();
  SBModelSchedulers::replace(clock, clock);
  discover->musicSelected();
  discover->search("jazz");
  settle();
  // The first results are drawn here. This is not repeated after "jazzy", so the table keeps three
  // rows while the model holds a single post.
  screenClock->runAll();
  ASSERT_EQ(rowCounts(*list)[1], 3);

  discover->search("jazzy");
  settle();
  ASSERT_EQ(list->viewModel()->searchModel()->currentResults().size(), 1);
  ASSERT_EQ(rowCounts(*list)[1], 3) << "not shown yet";
  // Row 2 was p3 in the drawn list, but the newer results have just index 0. The tap must check
  // the row against them and leave the list on top.
  tapRow(*list, 2);
  EXPECT_EQ(root->topViewController(), list.get());
}

}  // namespace
}  // namespace sonbrixtest
