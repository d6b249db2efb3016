// The user playlist pager through the program's own wiring: a view manager over one of
// the social root's tabs presents a feed to be paged, and the screen the radio's
// installed factory makes pages through the posts the service's HTTPS stand-in
// answers: the arrows, the page dots, the empty trailing page, Follow, and a feed that
// cannot be loaded.
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/feed/SBPlayer.h"
#include "SonbrixKit/radio/SBUserPlayListItemCell.h"
#include "SonbrixKit/radio/SBUserPlaylistPagerViewModel.h"
#include "SonbrixKit/radio/SBUserPlaylistView.h"
#include "SonbrixKit/radio/SBUserPlaylistViewController.h"
#include "SonbrixKit/root/SBSonbrixTabBarController.h"
#include "SonbrixKit/social/models/SBProfileFeedModel.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "app/SBAppLaunch.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "tests/app/ProgramStandInTest.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/VideoFixtures.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using platform::ui::NavigationController;
using testsupport::runLoopUntil;

// Each test serves a feed for some user id, and pagePostsOf presents a pager over it from the
// Discover tab and returns once its spinner has stopped. The tests then move by arrow or swipe and
// compare the current page, the dots and the alpha of the two arrows. The page count and the
// current page are different things: a feed with posts has one more page than it has posts, and
// that last page does not become the current one. The helpers find the pager through what the root
// presents, so they may be called only while it is open.
class SBUserPlaylistRoadTest : public standintest::ProgramStandInTest {
 protected:
  SBUserPlaylistRoadTest() {
    window->makeKeyAndVisible();
    window->setRootViewController(SBAppLaunch::rootScreen());
    root = dynamic_cast<SBSonbrixTabBarController*>(window->rootViewController());
  }
  ~SBUserPlaylistRoadTest() override { window->setRootViewController(nullptr); }

  SBUserPlaylistViewController* shownPager() const {
    auto* stack = dynamic_cast<NavigationController*>(root->presentedViewController());
    return stack && !stack->viewControllers().empty()
               ? dynamic_cast<SBUserPlaylistViewController*>(stack->viewControllers().front().get())
               : nullptr;
  }
  // Has a view manager over the Discover tab present the posts of `userId` to be paged,
  // and waits until their load has ended, whichever way.
  SBUserPlaylistViewController* pagePostsOf(const QString& userId) {
    // The tab is shared with the manager as a navigation stack; the pager is then presented over
    // the root and not pushed on this tab.
    auto tab = std::dynamic_pointer_cast<NavigationController>(
        root->viewControllers().at(SBSonbrixTabBarController::DiscoverTab));
    // Each call puts a new manager in the place of the one before, so a test that calls this in a
    // loop has to close its pager first.
    manager = std::make_shared<SBViewManager>(tab, false);
    manager->presentViewModel(std::make_shared<SBUserPlaylistPagerViewModel>(
        SBProfileFeedModel::allPosts(root->sessionModel(), userId, false), manager));
    EXPECT_TRUE(runLoopUntil([&] {
      // The order of the tests matters: the pager must be there and its view loaded before the
      // spinner inside that view is asked about.
      return shownPager() && shownPager()->isViewLoaded() &&
             !shownPager()->playlistUserView().activityIndicatorView().isAnimating();
    })) << userId.toStdString();
    settle();
    return shownPager();
  }
  void settle() {
    testsupport::runLoopFor(0.05);
    driver.finishAnimations();
    window->layoutIfNeeded();
  }
  // The arrows as seen: left, right.
  std::pair<double, double> arrows() const {
    // An arrow is shown or hidden through its alpha, so 1 is seen and 0 is not; the button itself
    // stays in place.
    const auto& screen = shownPager()->playlistUserView();
    return {screen.leftButton().alpha(), screen.rightButton().alpha()};
  }
  platform::ui::CollectionView& pages() const { return shownPager()->playlistUserView().topPlaylistCollectionView(); }
  SBUserPlayListItemCell* page(int item) const {
    // A page that has no cell at the moment gives null, so callers assert on it before they
    // dereference it.
    return dynamic_cast<SBUserPlayListItemCell*>(pages().cellForItem({0, item}));
  }
  void swipeToNextPage() {
    // The drag covers six tenths of a page to the left, more than half, so it turns one page: 192
    // points on a page 320 wide.
    ASSERT_TRUE(driver.swipe(pages(), {-pages().bounds().width() * 0.6, 0}));
    // The pages still glide after the finger lifts, and the current page is settled only when they
    // have stopped.
    EXPECT_TRUE(runLoopUntil([&] { return !pages().isDecelerating(); }));
    settle();
  }
  // A page of `count` video posts by `userId` ("cara"), followed by another when `after` is given.
  QByteArray postsOf(const QString& userId, int count, std::optional<int> after = {}) const {
    QJsonArray posts;
    for (int index = 0; index < count; ++index) {
      // The ids are made of the user and the position, so three posts of u9 are u9p0, u9p1 and
      // u9p2.
      posts.append(QJsonObject{{"videoID", QStringLiteral("%1p%2").arg(userId).arg(index)},
                               {"profileID", userId},
                               {"username", "cara"},
                               {"postType", "VIDEO"},
                               {"aspectRatio", "1:1"},
                               {"createdTime", "2026-11-02T18:00:00.000+0000"},
                               {"videoUrl", videoUrl.toString()}});
    }
    QJsonObject body{{"data", posts}};
    // The cursor is what tells the pager that more posts follow. Without it the last post loaded
    // is the last of the feed, and the right arrow goes.
    if (after) body.insert("pagination", QJsonObject{{"cursors", QJsonObject{{"after", *after}}}});
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
  }
  // Two seconds of changing colours over a tone.
  QByteArray videoBytes() const {
    testsupport::VideoSpec spec;
    spec.size = QSize(32, 32);
    spec.framesPerSecond = 10;
    spec.keyFrameInterval = 2;
    // Twenty frames at ten a second last two seconds, as long as the 2 * 44100 samples of sound at
    // 44100 a second, so both tracks end together.
    spec.frameColours = testsupport::distinctColours(20);
    const QString picture = home.path() + "/page-picture.mov";
    testsupport::writeVideoFile(picture, spec);
    const QString sound = home.path() + "/page-sound.m4a";
    testsupport::writeSineFile(sound, {platform::media::AudioFileType::M4A, platform::media::AudioCodec::AAC, 44100, 2},
                               2 * 44100);
    const QString path = home.path() + "/page-post.mov";
    // The function returns a value, so only the non-fatal checks can be used here and for opening
    // the file.
    EXPECT_TRUE(testsupport::muxTracks({picture, sound}, path, "mov"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }

  SBSonbrixTabBarController* root = nullptr;
  std::shared_ptr<SBViewManager> manager;
  // The posts' videos, fetched over plain HTTP from the loopback interface.
  testsupport::LocalHttpServer videos;
  // Members are initialised in the order of their declaration. This one asks the server for its
  // address, so it has to stay below videos.
  const QUrl videoUrl = videos.url(QStringLiteral("/videos/page-post.mov"));
};

TEST_F(SBUserPlaylistRoadTest, TheArrowsStepThroughThePostsAndTheTrailingPageFadesTheDotsAndHidesTheArrows) {
  videos.serve(QStringLiteral("/videos/page-post.mov"), videoBytes());
  standIn.serveFixture(QStringLiteral("/v1/profile/u9/posts"), postsOf(QStringLiteral("u9"), 3));
  SBUserPlaylistViewController* pager = pagePostsOf(QStringLiteral("u9"));
  ASSERT_TRUE(pager);
  auto& screen = pager->playlistUserView();
  // The dots count the posts alone, so the pager has four pages but three dots.
  EXPECT_EQ(pages().numberOfItems(0), 4) << "three posts and the empty trailing page";
  EXPECT_EQ(screen.pageControlCollectionView().numberOfPages(), 3);
  // On the first post there is nothing to the left, so only the right arrow shows.
  EXPECT_EQ(arrows(), std::make_pair(0.0, 1.0));
  EXPECT_TRUE(driver.findByText(QStringLiteral("cara")));

  ASSERT_TRUE(driver.tap(screen.rightButton()));
  settle();
  EXPECT_EQ(pager->currentPage(), 1);
  EXPECT_EQ(screen.pageControlCollectionView().currentPage(), 1);
  EXPECT_EQ(arrows(), std::make_pair(1.0, 1.0));
  // The waiting lambda dereferences the cell, so its presence is asserted first.
  ASSERT_TRUE(page(1));
  EXPECT_TRUE(driver.waitFor([&] { return page(1)->playerView().isPlaying(); }, 10)) << "the post in the middle plays";

  ASSERT_TRUE(driver.tap(screen.rightButton()));
  settle();
  EXPECT_EQ(pager->currentPage(), 2);
  EXPECT_EQ(arrows(), std::make_pair(1.0, 0.0)) << "the last post of a feed with no more";

  // The right arrow is hidden on the last post, which leaves the swipe as the way to the trailing
  // page.
  swipeToNextPage();
  EXPECT_EQ(pager->currentPage(), 2) << "the trailing page is no post";
  ASSERT_TRUE(page(3));
  EXPECT_FALSE(page(3)->postViewModel());
  EXPECT_EQ(screen.pageControlCollectionView().alpha(), 0);
  EXPECT_EQ(arrows(), std::make_pair(0.0, 0.0));

  // The arrows are hidden on the trailing page, so the button's method is called directly. It
  // counts from the current post, 2, and not from page 3 on screen, and so lands on 1.
  pager->leftButtonPressed();
  settle();
  EXPECT_EQ(pager->currentPage(), 1) << "the left arrow steps back from the current post";
  EXPECT_EQ(requests("GET", "/v1/profile/u9/posts"), 1) << "only the first page of the feed is loaded";

  ASSERT_TRUE(driver.waitFor([&] { return page(1)->playerView().isPlaying(); }, 10));
  // This share keeps the player alive after the pager and its cells have gone, so that it can
  // still be asked whether it plays.
  const auto player = std::static_pointer_cast<SBPlayer>(page(1)->playerView().shared_from_this());
  const auto close = pager->navigationItem().leftBarButtonItem();
  ASSERT_TRUE(close && close->view() && driver.tap(*close->view()));
  EXPECT_TRUE(runLoopUntil([&] { return root->presentedViewController() == nullptr; }));
  EXPECT_FALSE(player->isPlaying()) << "closing the pager stops its video";
}

TEST_F(SBUserPlaylistRoadTest, FollowShowsAtOnceAndReachesTheService) {
  // Signing in comes before the pager is made, as following is done on behalf of a user. The posts
  // of u2 come from the default fixtures.
  signIn();
  ASSERT_TRUE(pagePostsOf(QStringLiteral("u2")));
  ASSERT_TRUE(page(0));
  EXPECT_EQ(page(0)->followButton().currentTitle(), QStringLiteral("Follow"));
  ASSERT_TRUE(driver.tap(page(0)->followButton()));
  // The title is read straight after the tap, before any answer can be waited for; the request is
  // checked afterwards.
  EXPECT_EQ(page(0)->followButton().currentTitle(), QStringLiteral("Following"));
  EXPECT_TRUE(runLoopUntil([&] { return requests("POST", "/v1/profiles/follow") == 1; }));
}

TEST_F(SBUserPlaylistRoadTest, AFeedOfOnePostNoPostsOrNoAnswerStopsTheSpinnerAndNeverShowsTheArrows) {
  standIn.serveFixture(QStringLiteral("/v1/profile/u7/posts"), postsOf(QStringLiteral("u7"), 1));
  standIn.serveFixture(QStringLiteral("/v1/profile/u8/posts"), postsOf(QStringLiteral("u8"), 0));
  struct Case {
    const char* user;
    // The number includes the trailing page, so one post gives 2. An empty or refused feed gives
    // 0, as the trailing page comes only after posts.
    int pages;
  };
  // u8 has no posts; the service knows nothing of u404 and refuses.
  for (const Case& each : {Case{"u7", 2}, Case{"u8", 0}, Case{"u404", 0}}) {
    const QString user = QString::fromUtf8(each.user);
    SBUserPlaylistViewController* pager = pagePostsOf(user);
    ASSERT_TRUE(pager) << each.user;
    EXPECT_FALSE(pager->playlistUserView().activityIndicatorView().isAnimating()) << each.user;
    EXPECT_EQ(pages().numberOfItems(0), each.pages) << each.user;
    // A single post is both the first and the last, so neither arrow has anywhere to go.
    EXPECT_EQ(arrows(), std::make_pair(0.0, 0.0)) << each.user;
    // Only u7 has a second page to swipe to; the other two feeds have no pages at all.
    if (each.pages > 0) {
      swipeToNextPage();
      EXPECT_EQ(arrows(), std::make_pair(0.0, 0.0)) << each.user;
    }
    const auto close = pager->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(close && close->view() && driver.tap(*close->view())) << each.user;
    // The next case finds its pager through what the root presents, so this one must be gone
    // before the loop goes on.
    EXPECT_TRUE(runLoopUntil([&] { return root->presentedViewController() == nullptr; })) << each.user;
  }
}

TEST_F(SBUserPlaylistRoadTest, OnTheLastLoadedPostOfALongerFeedBothArrowsStayAndTheNextDoesNothing) {
  // Two posts with a cursor after them: the feed is longer than what has been loaded.
  standIn.serveFixture(QStringLiteral("/v1/profile/u8/posts"), postsOf(QStringLiteral("u8"), 2, 7));
  SBUserPlaylistViewController* pager = pagePostsOf(QStringLiteral("u8"));
  ASSERT_TRUE(pager);
  auto& screen = pager->playlistUserView();
  ASSERT_TRUE(driver.tap(screen.rightButton()));
  settle();
  EXPECT_EQ(pager->currentPage(), 1);
  // Compare the first test, where the right arrow goes on the last post. Here the cursor says that
  // more follow, so it stays.
  EXPECT_EQ(arrows(), std::make_pair(1.0, 1.0));
  ASSERT_TRUE(driver.tap(screen.rightButton()));
  settle();
  EXPECT_EQ(pager->currentPage(), 1);
  // An offset of one page width is the second page. Had the tap moved on to the trailing page, the
  // offset would be two widths.
  EXPECT_EQ(pages().contentOffset().x(), pages().bounds().width());
  // The tap does not fetch the next part of the feed either, so the count stays at the first load.
  EXPECT_EQ(requests("GET", "/v1/profile/u8/posts"), 1);
}

}  // namespace
