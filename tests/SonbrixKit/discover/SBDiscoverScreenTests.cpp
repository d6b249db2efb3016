/*
 * Drives the whole Discover screen against scripted service answers and a controlled clock. The
 * fixture registers the answers first, then a test shows the screen, either fully settled or
 * stopped while the banners' advance is still pending, and acts on it through the UI driver. The
 * tests cover the banner and hashtag carousels, the grid with its paging, searching and
 * refreshing. A derived fixture adds the card that asks for access to the music library; its tests
 * also depend on stored settings and, in one case, on real files in the library folder.
 */
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/discover/SBDiscoverViewModel.h"
#include "SonbrixKit/discover/SBExploreFeaturedPostsCell.h"
#include "SonbrixKit/discover/SBExplorePopularTagsCell.h"
#include "SonbrixKit/discover/SBFeaturedPostCell.h"
#include "SonbrixKit/discover/SBFeaturedSearchViewController.h"
#include "SonbrixKit/discover/SBSearchEmbeddViewController.h"
#include "SonbrixKit/discover/SBSearchView.h"
#include "SonbrixKit/feed/SBDetailFeedViewModel.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/photos/MusicLibrary.h"
#include "platform/ui/accessibility/AccessibilityTraits.h"
#include "platform/ui/accessibility/AssistiveTechnology.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/PopTipView.h"
#include "tests/SonbrixKit/discover/DiscoverTest.h"
#include "tests/support/AudioFiles.h"

#include <QDir>

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

using platform::ui::CollectionView;

const QByteArray threeBanners = R"({"data": [
    {"type": "featuredPosts"}, {"type": "promotedPosts", "title": "Autumn Sessions"}, {"type": "collabs"}]})";

class SBDiscoverScreenTest : public DiscoverTest {
 protected:
  SBDiscoverScreenTest() {
    provider->answer("GET", "config", ProviderAnswer::json(R"({"id": "vocalyne"})"));
    provider->answer("GET", "posts/featured", ProviderAnswer::json(R"({"data": []})"));
    provider->answer("GET", "posts/popular", ProviderAnswer::json(postsPage({"p1", "p2", "p3"})));
    // The tags and their order matter to the tests: "a" is the one-letter tag whose width is
    // measured, and the screen reader test steps from "jazz" over "a" to "cello".
    provider->answer("GET", "hashtags/trending",
                     ProviderAnswer::json(R"({"data": [{"tag": "jazz"}, {"tag": "a"}, {"tag": "cello"}]})"));
    provider->answer("GET", "banners/default.json", ProviderAnswer::json(threeBanners));
    // Assistive technology and reachability are set through static calls, so they would outlast
    // this fixture. The destructor passes empty values to undo both; a setting added here needs
    // its counterpart there.
    platform::ui::AssistiveTechnology::setRunning(false, false);
    platform::net::Reachability::setFlagSource([](const QHostAddress&) {
      return std::optional<platform::net::Reachability::Flags>(platform::net::Reachability::Reachable);
    });
  }
  ~SBDiscoverScreenTest() override {
    platform::ui::AssistiveTechnology::setRunning(std::nullopt, std::nullopt);
    platform::net::Reachability::setFlagSource(nullptr);
  }

  // Builds a new screen on each call and makes it the root, so a test may call this in a loop
  // after changing the answers. Laying out the collection creates cells, which can start work of
  // their own, hence the second settle().
  SBFeaturedSearchViewController& show() {
    screen = std::static_pointer_cast<SBFeaturedSearchViewController>(
        SBDiscoverFeature::makeDiscoverScreen(sessionModel, manager));
    root->setViewControllers({screen}, false);
    settle();
    collection().layoutIfNeeded();
    settle();
    return *screen;
  }
  // The screen the moment its lists are in, before any time passes: the banners'
  // advance is still pending.
  void showWhileTheBannersWait() {
    screen = std::static_pointer_cast<SBFeaturedSearchViewController>(
        SBDiscoverFeature::makeDiscoverScreen(sessionModel, manager));
    root->setViewControllers({screen}, false);
    // Each round can start work that the next one must finish: an answer leads to a layout, and
    // the layout to new cells. Advancing the clock by 0 runs what is due now without bringing the
    // banners' delay any closer, which is why settle() is not used here.
    for (int round = 0; round < 4; ++round) {
      transport->runAll();
      clock->advanceBy(0);
      testsupport::CompletionFlag reached;
      // The block queues up behind whatever already waits on the main queue, so once the flag is
      // set that earlier work has run. A failed wait leaves this helper but not the test that
      // called it.
      platform::foundation::DispatchQueue::main().async([reached] { reached.set(); });
      ASSERT_TRUE(reached.wait());
      driver.finishAnimations();
      collection().layoutIfNeeded();
    }
  }
  CollectionView& collection() { return screen->searchView().collectionView(); }
  // Gives null both when there is no cell at the position and when the cell is of another type, so
  // callers assert the pointer before using it. The layout comes first so that cells for newly
  // loaded items exist.
  template <typename Cell>
  Cell* cellAt(int section, int item = 0) {
    collection().layoutIfNeeded();
    return dynamic_cast<Cell*>(collection().cellForItem({section, item}));
  }
  // Does nothing unless VOCALYNE_SHOTS_DIR names a folder, so ordinary runs write no images.
  void saveShot(const QString& name) {
    const QString folder = qEnvironmentVariable("VOCALYNE_SHOTS_DIR");
    if (!folder.isEmpty()) driver.saveScreenshot(folder + "/" + name + ".png");
  }

  std::shared_ptr<SBFeaturedSearchViewController> screen;
};

TEST_F(SBDiscoverScreenTest, ShowsBannersTrendingTagsAndAGridOfPopularPostsThatOpenTheirDetail) {
  show();
  EXPECT_EQ(screen->title(), "Discover");
  // The sections are fixed by position: 0 holds the banner carousel, 1 the hashtag carousel and 2
  // the grid of posts. Each carousel is a single item with a collection view of its own inside.
  auto* banners = cellAt<SBExploreFeaturedPostsCell>(0);
  ASSERT_TRUE(banners);
  EXPECT_EQ(banners->collectionView().numberOfItems(0), 3);
  EXPECT_EQ(collection().frameForItem({0, 0}).size(), QSizeF(375, 125));
  auto* tags = cellAt<SBExplorePopularTagsCell>(1);
  ASSERT_TRUE(tags);
  EXPECT_EQ(tags->collectionView().numberOfItems(0), 3);
  EXPECT_EQ(tags->collectionView().frameForItem({0, 1}).width(), 50 + 64 + 24) << "a one-letter tag is 50 wide";
  EXPECT_EQ(collection().numberOfItems(2), 3);
  EXPECT_EQ(collection().frameForItem({2, 0}).size(), QSizeF(181, 241));
  EXPECT_TRUE(driver.findByText("TRENDING HASHTAGS"));
  EXPECT_TRUE(driver.findByText("POPULAR POSTS"));
  saveShot("discover");

  // Items count from 0, so item 1 is the second of p1, p2, p3 and the detail must show p2.
  auto* second = cellAt<SBFeaturedPostCell>(2, 1);
  ASSERT_TRUE(second);
  ASSERT_TRUE(driver.tap(*second));
  settle();
  auto* detail = dynamic_cast<SBFeedViewController*>(root->topViewController());
  ASSERT_TRUE(detail);
  const auto shown = std::dynamic_pointer_cast<SBDetailFeedViewModel>(detail->viewModel());
  ASSERT_TRUE(shown);
  EXPECT_EQ(std::dynamic_pointer_cast<SBFeedPostViewModel>(shown->detailViewModel())->postModel()->mediaPost()->id,
            "p2");
}

TEST_F(SBDiscoverScreenTest, TheBannersMoveOnOnceUnlessAReaderRunsOrThereIsNoSecondBanner) {
  struct Case {
    const char* name;
    QByteArray list;
    bool reader;
    double shownAfterwards;
  };
  // A banner is 375 wide, so an offset of 375 means the carousel moved on by exactly one, and 0
  // means it stayed. In all three cases nothing may be pending afterwards, including those where
  // no advance takes place.
  for (const Case& each :
       {Case{"three banners", threeBanners, false, 375}, Case{"a reader runs", threeBanners, true, 0},
        Case{"one banner", R"({"data": [{"type": "featuredPosts"}]})", false, 0}}) {
    SCOPED_TRACE(each.name);
    // This answer takes the place of the one from the constructor. It and the reader setting must
    // be in place before show(), since the new screen loads its banners there.
    provider->answer("GET", "banners/default.json", ProviderAnswer::json(each.list));
    platform::ui::AssistiveTechnology::setRunning(each.reader, false);
    show();
    clock->advanceBy(SBExploreFeaturedPostsCell::advanceSeconds);
    settle();
    auto* carousel = cellAt<SBExploreFeaturedPostsCell>(0);
    ASSERT_TRUE(carousel);
    EXPECT_FALSE(carousel->advancePending());
    EXPECT_EQ(carousel->collectionView().contentOffset().x(), each.shownAfterwards);
  }
}

TEST_F(SBDiscoverScreenTest, AnyScrollOfTheBannersStopsTheirAdvanceAndTheySettleOnABanner) {
  struct Case {
    const char* name;
    bool wheel;
    double moved;
    double settledAt;
  };
  // With banners 375 wide, a move of 40 lies nearer to 0 and must fall back there, while a move of
  // 200 lies nearer to 375 and must go on to the second banner.
  for (const Case& each : {Case{"a turn of the wheel", true, 40, 0}, Case{"a short drag", false, 40, 0},
                           Case{"a long drag", false, 200, 375}}) {
    SCOPED_TRACE(each.name);
    showWhileTheBannersWait();
    auto* carousel = cellAt<SBExploreFeaturedPostsCell>(0);
    ASSERT_TRUE(carousel && carousel->advancePending());
    CollectionView& strip = carousel->collectionView();
    // The signs differ because the wheel is given the change of offset and the drag the movement
    // of the pointer: dragging left by 200 moves the content offset up by 200.
    ASSERT_TRUE(each.wheel ? driver.scroll(strip, {each.moved, 0}) : driver.swipe(strip, {-each.moved, 0}));
    EXPECT_FALSE(carousel->advancePending());
    // The strip may still be decelerating after the gesture, so both conditions are polled: the
    // right offset alone could be a passing value.
    EXPECT_TRUE(driver.waitFor([&] {
      driver.finishAnimations();
      return strip.contentOffset().x() == each.settledAt && !strip.isDecelerating();
    })) << "left at "
        << strip.contentOffset().x();
    // Letting the full delay pass now shows that the advance was cancelled and not merely put off.
    clock->advanceBy(SBExploreFeaturedPostsCell::advanceSeconds);
    settle();
    EXPECT_EQ(strip.contentOffset().x(), each.settledAt);
    EXPECT_EQ(root->viewControllers().size(), 1u) << "no banner was opened";
  }
}

TEST_F(SBDiscoverScreenTest, AScreenReaderStepsThroughEachCarouselAsOneAdjustableElement) {
  platform::ui::AssistiveTechnology::setRunning(true, false);
  show();
  auto* banners = driver.accessibilityElement("Featured Banner Picker, Double tap to view banner set");
  auto* tags = driver.accessibilityElement("Trending Hashtag Picker, Double tap to view hashtag set");
  ASSERT_TRUE(banners && tags) << "each carousel reads as one element";
  EXPECT_FALSE(driver.accessibilityElement("#jazz")) << "its chips are not read one by one";
  EXPECT_TRUE(banners->accessibilityTraits() & platform::ui::AccessibilityTraitAdjustable);

  // The value walks the list without wrapping. One step back from "#jazz" stays there; three steps
  // forward go to "#a", "#cello" and again "#cello". Scrolling right counts as a step back, which
  // leaves "#a", the tag that the activation below must open.
  EXPECT_EQ(tags->accessibilityValue(), "#jazz");
  driver.accessibilityDecrement(*tags);
  EXPECT_EQ(tags->accessibilityValue(), "#jazz") << "nothing before the first";
  driver.accessibilityIncrement(*tags);
  driver.accessibilityIncrement(*tags);
  driver.accessibilityIncrement(*tags);
  EXPECT_EQ(tags->accessibilityValue(), "#cello") << "nothing after the last";
  EXPECT_TRUE(driver.accessibilityScroll(*tags, platform::ui::AccessibilityScrollDirection::Right));
  EXPECT_EQ(tags->accessibilityValue(), "#a");

  // The banner's wording is left open here: the test compares it with the first value, which must
  // change on a step forward and return on a step back.
  const QString firstBanner = banners->accessibilityValue();
  EXPECT_FALSE(firstBanner.isEmpty());
  driver.accessibilityIncrement(*banners);
  EXPECT_NE(banners->accessibilityValue(), firstBanner);
  EXPECT_TRUE(driver.accessibilityScroll(*banners, platform::ui::AccessibilityScrollDirection::Right));
  EXPECT_EQ(banners->accessibilityValue(), firstBanner);

  ASSERT_TRUE(driver.accessibilityActivate(*tags));
  settle();
  EXPECT_EQ(root->topViewController()->title(), "#a") << "the reader's double tap opens the hashtag stood on";
}

TEST_F(SBDiscoverScreenTest, EditingTheSearchShowsTheScopesAndClosingItClearsTheSearch) {
  show();
  auto& searchView = screen->searchView();
  provider->answer("GET", "search", ProviderAnswer::json(R"({"data": [{"tag": "jazz", "count": 4}]})"));
  ASSERT_TRUE(driver.tap(searchView.searchBar().searchField()));
  settle();
  EXPECT_FALSE(searchView.segmentControlBar().isHidden());
  EXPECT_TRUE(searchView.collectionView().isHidden());
  EXPECT_EQ(searchView.segmentControlBar().titleForSegment(2), "MUSIC");
  ASSERT_TRUE(driver.type("jazz"));
  settle();
  const auto requests = provider->requests();
  EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                          [](const RecordedRequest& request) { return request.path == "search"; }),
            1)
      << "one search for the burst of typing";
  EXPECT_TRUE(driver.findByText("#jazz"));
  saveShot("discover-search-tags");

  // Selecting from code is followed by an explicit ValueChanged, the action a user's choice would
  // send, so that the screen hears of the new scope.
  searchView.segmentControlBar().setSelectedSegmentIndex(1);
  searchView.segmentControlBar().sendActions(platform::ui::ValueChanged);
  settle();
  EXPECT_EQ(screen->viewModel()->searchResultMode(), SBDiscoverViewModel::People);
  screen->didPressCancelButton();
  settle();
  EXPECT_TRUE(searchView.segmentControlBar().isHidden());
  EXPECT_FALSE(searchView.collectionView().isHidden());
  EXPECT_TRUE(searchView.searchBar().text().isEmpty());
  EXPECT_TRUE(screen->viewModel()->lastSearch().isEmpty());
}

TEST_F(SBDiscoverScreenTest, PullingToRefreshReloadsTheGridAndBothCarouselsAndIsReported) {
  show();
  // Forgetting the requests of the first load means that the paths collected below can come from
  // the refresh alone.
  provider->clearRequests();
  screen->refresh();
  settle();
  QStringList asked;
  for (const auto& request : provider->requests()) asked << request.path;
  EXPECT_TRUE(asked.contains("posts/popular"));
  EXPECT_TRUE(asked.contains("hashtags/trending"));
  EXPECT_TRUE(asked.contains("banners/default.json"));
  EXPECT_EQ(eventsOnceThere(*analytics, "[SB]Refreshed Discover").size(), 1);
}

// The desktop list stops at its end: arriving there, by the wheel or by a drag, is
// what asks for the next page.
TEST_F(SBDiscoverScreenTest, ScrollingTheGridToItsEndLoadsItsNextPage) {
  QStringList first;
  for (int post = 1; post <= 10; ++post) first << QStringLiteral("p%1").arg(post);
  // The three answers form a chain: the first page hands out cursor 42, the request with `after`
  // 42 brings two more posts and cursor 43, and the one with 43 brings the last post without a
  // cursor. The grid therefore grows from 10 to 12 to 13.
  provider->answer("GET", "posts/popular", ProviderAnswer::json(postsPage(first, "42")));
  provider->answer("GET", "posts/popular", ProviderAnswer::json(postsPage({"p11", "p12"}, "43")), {{"after", 42}});
  provider->answer("GET", "posts/popular", ProviderAnswer::json(postsPage({"p13"})), {{"after", 43}});
  show();
  ASSERT_EQ(collection().numberOfItems(2), 10);
  // The distance is far beyond the content, so the list stops at its end whatever the height of
  // the rows.
  ASSERT_TRUE(driver.scroll(collection(), {0, 100000}));
  settle();
  collection().layoutIfNeeded();
  EXPECT_EQ(collection().numberOfItems(2), 12) << "the wheel reached the end";
  ASSERT_TRUE(driver.swipe(collection(), {0, -400}));
  settle();
  collection().layoutIfNeeded();
  EXPECT_EQ(collection().numberOfItems(2), 13) << "a drag reached the end";
}

class SBDiscoverMusicCardTest : public SBDiscoverScreenTest {
 protected:
  // Runs after the base constructor and before the test body. The screen is created in show(), so
  // it already finds streaming switched on and no earlier answer to the music question.
  void SetUp() override {
    settings->setDisplayStreaming(true);
    settings->setSongAccessRequested(false);
  }
  // Writes the status straight into the user defaults under the library's own key, so a test can
  // change the answer without going through a request.
  static void setLibraryStatus(platform::photos::MusicAuthorizationStatus status) {
    platform::foundation::UserDefaults::standard().setObject(int(status),
                                                             platform::photos::MusicLibrary::authorizationStatusKey);
  }
  // Needs `screen`, so show() must have been called.
  bool cardShown() { return !screen->searchView().permissionView().isHidden(); }
};

TEST_F(SBDiscoverMusicCardTest, CancellingTheCardRemembersTheAnswerAndShowsThePlaylistsTipOnce) {
  setLibraryStatus(platform::photos::MusicAuthorizationStatus::NotDetermined);
  show();
  screen->checkShouldShowMusicPermission();
  settle();
  ASSERT_TRUE(cardShown());
  saveShot("discover-music-card");
  ASSERT_TRUE(driver.tap("Cancel"));
  settle();
  EXPECT_FALSE(cardShown());
  EXPECT_TRUE(settings->songAccessRequested());
  ASSERT_TRUE(screen->popTip());
  EXPECT_EQ(screen->popTip()->text(), "Playlists");
  // The same call brought up the card before. The stored answer, not the library status, must now
  // keep it away, since the status was never changed from NotDetermined.
  screen->checkShouldShowMusicPermission();
  settle();
  EXPECT_FALSE(cardShown()) << "asked once";
}

// Nobody has answered for a music folder with songs in it: the card asks once, and
// allowing keeps the five songs played most for the host.
TEST_F(SBDiscoverMusicCardTest, ALibraryWithSongsIsAskedForOnceAndAllowingKeepsTheFiveMostPlayed) {
  const QDir library(platform::photos::MusicLibrary::folder());
  ASSERT_TRUE(library.mkpath("."));
  const QString sound = home.path() + "/sound.caf";
  testsupport::writeSineFile(sound, {}, 4800);
  // Six songs are written for a list of five. Ordered by play count they give 9, 8, 7, 5, 3, and
  // the song played once drops out. The files are created in a different order, so the result
  // cannot simply follow it. The song with 9 plays has no album tag and must be stored with
  // "Unknown".
  for (int plays : {3, 9, 1, 7, 5, 8}) {
    QMap<QString, QString> tags{
        {"title", QStringLiteral("Song %1").arg(plays)}, {"artist", "Ada"}, {"FMPS_Playcount", QString::number(plays)}};
    if (plays != 9) tags.insert("album", "Lanterns");
    ASSERT_TRUE(testsupport::muxTracks({sound}, library.filePath(QStringLiteral("%1.caf").arg(plays)), "caf", tags));
  }
  show();
  screen->checkShouldShowMusicPermission();
  settle();
  ASSERT_TRUE(cardShown()) << "a first run asks";
  ASSERT_TRUE(driver.tap("Allow Music Access"));
  // Waits for the stored list itself, because the titles below are read from the settings and an
  // empty list would say nothing about the order.
  ASSERT_TRUE(driver.waitFor([&] { return !settings->musicTopSongList().isEmpty(); }));
  settle();
  EXPECT_FALSE(cardShown());
  QStringList titles;
  for (const QVariant& song : settings->musicTopSongList()) titles << song.toMap().value("songTitle").toString();
  EXPECT_EQ(titles, (QStringList{"Song 9", "Song 8", "Song 7", "Song 5", "Song 3"}));
  EXPECT_EQ(settings->musicTopSongList().first().toMap(),
            (QVariantMap{{"songTitle", "Song 9"}, {"songArtist", "Ada"}, {"songAlbum", "Unknown"}}));
  EXPECT_EQ(eventsOnceThere(*analytics, "[SB] MusicPermission"),
            (QList<QVariantMap>{{{"Action Type", "AllowedAccess"}}}));
  screen->checkShouldShowMusicPermission();
  settle();
  EXPECT_FALSE(cardShown()) << "asked once";
}

// The library's answer is already settled when the row is chosen: the card must not stay.
TEST_F(SBDiscoverMusicCardTest, ChoosingTheRowWithTheAnswerAlreadySettledClosesTheCard) {
  setLibraryStatus(platform::photos::MusicAuthorizationStatus::NotDetermined);
  show();
  screen->checkShouldShowMusicPermission();
  settle();
  ASSERT_TRUE(cardShown());
  // The status has to be NotDetermined for the card to appear and is changed behind the open card.
  // The tap must therefore cope with an answer that differs from the one the card was shown for.
  setLibraryStatus(platform::photos::MusicAuthorizationStatus::Authorized);
  ASSERT_TRUE(driver.tap("Allow Music Access"));
  settle();
  EXPECT_FALSE(cardShown());
  EXPECT_TRUE(settings->songAccessRequested());
}

}  // namespace
}  // namespace sonbrixtest
