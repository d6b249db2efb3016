/*
 * Checks the pager that recommends artists to follow, from its load to the ways it closes. Posts
 * and follow outcomes are set on the provider first, because open() presents the pager and its
 * load starts there; the tests then tap and swipe through a driver on the window. settle() has to
 * follow each step that starts requests or animations, since the checks read what is on screen.
 * The closing page comes after the artists, and what was followed on the way is reported to a
 * recording analytics delegate when the pager is closed from it.
 */
#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/people/SBRecommendUserDoneCell.h"
#include "SonbrixKit/people/SBRecommendedUserCell.h"
#include "SonbrixKit/people/SBRecommendedUserView.h"
#include "SonbrixKit/people/SBRecommendedUsersFeedModel.h"
#include "SonbrixKit/people/SBRecommendedUsersViewController.h"
#include "SonbrixKit/social/models/SBFeedModel.h"
#include "SonbrixKit/social/screens/SBFeedNavigationController.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/foundation/Error.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "tests/SonbrixKit/core/api/UploadStandIn.h"
#include "tests/SonbrixKit/social/models/SocialModelTest.h"
#include "tests/support/RunLoop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace sonbrixtest {
namespace {

namespace ui = platform::ui;

// The pager presented over a phone window, as the social root presents it, over the
// recording provider.
class RecommendedArtistsTest : public SocialModelTest {
 protected:
  RecommendedArtistsTest() {
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    QXAAnalytics::configureHostTrack().setDelegate(analytics);
  }
  // The analytics tracker is reached through a static call and outlives the test, so its delegate
  // is cleared before the recorder goes away. The pager is then dismissed without animation.
  ~RecommendedArtistsTest() override {
    QXAAnalytics::configureHostTrack().setDelegate({});
    root->dismiss(false);
    run();
  }

  // Posts "p1".."pN" of artists "a1".."aN" with pictures; "p2" is liked already.
  void answerPosts(int count) {
    QJsonArray posts;
    for (int i = 1; i <= count; ++i) {
      posts.append(QJsonObject{{"videoID", QStringLiteral("p%1").arg(i)},
                               {"profileID", QStringLiteral("a%1").arg(i)},
                               {"username", QStringLiteral("artist %1").arg(i)},
                               {"profileImageUrl", QStringLiteral("https://pictures.invalid/a%1.png").arg(i)},
                               {"postType", "VIDEO"},
                               {"isLiked", i == 2}});
    }
    provider->answer("GET", pathOf(SBRequestBuilder().buildSuggestedFollowingPosts()),
                     ProviderAnswer::json(QJsonDocument(QJsonObject{{"data", posts}}).toJson()));
    // Each follow succeeds unless a test sets another answer for it afterwards, so a refusal has
    // to be set after this call.
    for (int i = 1; i <= count; ++i) {
      answerFollow(QStringLiteral("p%1").arg(i), QStringLiteral("a%1").arg(i), ProviderAnswer::json("{}"));
    }
  }
  void answerFollow(const QString& postId, const QString& artist, const ProviderAnswer& answer) {
    // Method and path are taken from the request builder itself, so the answer is filed under the
    // same address that a follow of this post by this artist is built with.
    const auto request = SBRequestBuilder().buildPostFollow(*post(postId, artist));
    provider->answer(request->HTTPMethod(), pathOf(request), answer);
  }
  // The pager over the recommended posts, or over `posts`; `over` is shown over it at
  // once, before its load can end.
  void open(std::shared_ptr<SBFeedModel> posts = nullptr, std::shared_ptr<ui::ViewController> over = nullptr) {
    // A default argument cannot name a member such as sessionModel, so null stands for the
    // recommended posts and is replaced here.
    if (!posts) posts = std::make_shared<SBRecommendedUsersFeedModel>(sessionModel);
    auto navigation = std::make_shared<SBFeedNavigationController>();
    auto manager = std::make_shared<SBViewManager>(navigation, true);
    pager = SBRecommendedUsersViewController::create(SBFeedViewModel::create(std::move(posts), manager));
    navigation->setViewControllers({pager}, false);
    navigation->setNavigationBarHidden(true);
    root->present(navigation, false);
    if (over) navigation->present(std::move(over), false);
    settle();
  }
  // Pending work runs first, the run loop then turns for 0.05 seconds, and what that brought in
  // runs after it. Animations are finished next and layout comes last, so that taps and cell
  // lookups meet the final frames.
  void settle() {
    run();
    testsupport::runLoopFor(0.05);
    run();
    driver.finishAnimations();
    window->layoutIfNeeded();
  }
  ui::CollectionView& pages() const { return pager->recommendedUserView().recommendedCollectionView(); }
  // Looks the cell up anew at each call, because the current page changes under the test. It may
  // be called just while an artist's page is showing: the closing page is another cell type, and
  // the cast to a reference would throw std::bad_cast there.
  SBRecommendedUserCell& shownArtist() const {
    return dynamic_cast<SBRecommendedUserCell&>(*pages().cellForItem({0, int(pager->currentPage())}));
  }
  int followsSent() const {
    int follows = 0;
    for (const auto& request : provider->requests()) {
      // Each comparison adds 0 or 1. Checking the method as well as the path keeps the GET that
      // loads the suggested posts out of the count.
      follows += request.method == QLatin1String("POST") && request.path.contains(QLatin1String("follow"));
    }
    return follows;
  }
  bool presented() const { return root->presentedViewController() != nullptr; }

  std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
  std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();
  std::shared_ptr<SBRecommendedUsersViewController> pager;
  // Needs the window to exist already: members are initialised in the order they are declared, so
  // this has to stay below window.
  ui::TestDriver driver{*window};
};

TEST_F(RecommendedArtistsTest, FollowingTwoOfThreeShowsTheirPicturesOnTheClosingPageAndCountsThem) {
  signIn("me");
  answerPosts(3);
  open();
  auto& screen = pager->recommendedUserView();
  ASSERT_EQ(pages().numberOfItems(0), 4) << "three artists and the closing page";
  EXPECT_EQ(screen.pageControlCollectionView().numberOfPages(), 4);
  EXPECT_DOUBLE_EQ(screen.rightButton().alpha(), 1);
  EXPECT_DOUBLE_EQ(screen.leftButton().alpha(), 0);
  EXPECT_EQ(screen.headerLabel().text(), "Follow these Artists!");
  EXPECT_EQ(shownArtist().profileLabel().text(), "artist 1");

  ASSERT_TRUE(driver.tap(shownArtist().followButton()));
  settle();
  EXPECT_EQ(shownArtist().followButton().titleForState(ui::StateNormal), "Following");
  ASSERT_TRUE(driver.tap(screen.rightButton()));
  settle();
  EXPECT_EQ(pager->currentPage(), 1);
  EXPECT_DOUBLE_EQ(screen.leftButton().alpha(), 1);
  ASSERT_TRUE(driver.tap(shownArtist().followButton()));
  settle();
  EXPECT_EQ(followsSent(), 2);
  int likes = 0;
  // Following an artist also likes the post it was done from. The first follow sends a like for
  // p1; the second is made on p2, which answerPosts() marks as liked, so the total is 1 for two
  // follows.
  for (const auto& request : provider->requests()) likes += request.path.endsWith(QLatin1String("/likes"));
  EXPECT_EQ(likes, 1) << "the post that was liked already is not liked again";

  ASSERT_TRUE(driver.tap(screen.rightButton()));
  settle();
  // The first tap went from page 1 to page 2, the last artist. This one has nowhere to go, and it
  // takes the swipe below to reach the closing page at index 3.
  ASSERT_TRUE(driver.tap(screen.rightButton()));
  settle();
  EXPECT_EQ(pager->currentPage(), 2) << "the arrow never moves onto the closing page";
  ASSERT_TRUE(driver.swipe(pages(), {-200, 0}));
  settle();
  EXPECT_DOUBLE_EQ(screen.rightButton().alpha(), 0);
  EXPECT_DOUBLE_EQ(screen.doneLabel().alpha(), 1) << "the welcome shows over the closing page";
  auto* closing = dynamic_cast<SBRecommendUserDoneCell*>(pages().cellForItem({0, 3}));
  ASSERT_TRUE(closing);
  ASSERT_TRUE(driver.tap(QStringLiteral("Get Started")));
  settle();
  // The event may be recorded some time after the tap, so the test waits for it before reading the
  // count of 2, one for each artist followed.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !analytics->events("[SB]RecommendedFollow").isEmpty(); }));
  EXPECT_EQ(analytics->events("[SB]RecommendedFollow").at(0).value("[SB]RecommendedFollow").toInt(), 2);
  EXPECT_FALSE(presented()) << "Get Started closes the pager";
}

TEST_F(RecommendedArtistsTest, TheFollowButtonShowsTheOutcomeRatherThanFlippingWhateverTheServiceSays) {
  signIn("me");
  answerPosts(1);
  // Replaces the success that answerPosts() has just set for the same request, so the order of
  // these two calls matters.
  answerFollow("p1", "a1", ProviderAnswer::error(platform::foundation::Error::make("com.sonbrix", 3, "refused")));
  open();
  ASSERT_EQ(pages().numberOfItems(0), 2);
  EXPECT_DOUBLE_EQ(pager->recommendedUserView().rightButton().alpha(), 0) << "one artist: no arrows";
  ASSERT_TRUE(driver.tap(shownArtist().followButton()));
  settle();
  EXPECT_EQ(followsSent(), 1);
  EXPECT_EQ(shownArtist().followButton().titleForState(ui::StateNormal), "Follow")
      << "the refused follow shows as not following";
}

// Whatever the load ends with, the person is never left with a spinner alone: no artist
// (an empty page, or an answer that brings no page at all) leaves the close button,
// and a failure closes the pager, once a screen shown over it has gone rather than
// closing that screen.
TEST_F(RecommendedArtistsTest, EveryEndOfTheLoadLeavesAWayOut) {
  signIn("me");
  const auto failing = [&] {
    provider->answer("GET", pathOf(SBRequestBuilder().buildSuggestedFollowingPosts()),
                     ProviderAnswer::error(platform::foundation::Error::make("com.sonbrix", 5, "down")));
  };
  struct Case {
    const char* name;
    std::function<void()> answer;
    bool noPage;
    bool covered;
    bool closes;
  };
  // In the second case no answer is set: the pager gets a plain feed model instead of the
  // recommended one. The last two share the same failure and differ in whether another screen
  // covers the pager when it arrives.
  const Case cases[] = {
      {"an empty page", [&] { answerPosts(0); }, false, false, false},
      {"no page at all", [] {}, true, false, false},
      {"a failure", failing, false, false, true},
      {"a failure under another screen", failing, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.answer();
    const auto over = c.covered ? std::make_shared<ui::ViewController>() : nullptr;
    open(c.noPage ? std::make_shared<SBFeedModel>(sessionModel, QString()) : nullptr, over);
    auto& screen = pager->recommendedUserView();
    EXPECT_FALSE(screen.activityIndicatorView().isAnimating());
    EXPECT_EQ(pages().numberOfItems(0), 0) << "not even the closing page";
    if (over) {
      EXPECT_EQ(window->topPresentedViewController(), over.get()) << "the screen over the pager stays";
      // The failure has already arrived by now, but the pager waits. Once the covering screen is
      // dismissed the pager closes by itself, which the check on presented() below confirms.
      over->dismiss(false);
      settle();
    }
    if (c.closes) {
      EXPECT_FALSE(presented());
      continue;
    }
    // The page control still counts one page although the list holds no items, not even the
    // closing page.
    EXPECT_EQ(screen.pageControlCollectionView().numberOfPages(), 1);
    ASSERT_TRUE(driver.isVisible(screen.closeButton()));
    ASSERT_TRUE(driver.tap(screen.closeButton()));
    settle();
    // Each case ends with nothing presented over the root, which the next open() relies on when it
    // presents a new pager there.
    EXPECT_FALSE(presented());
  }
}

}  // namespace
}  // namespace sonbrixtest
