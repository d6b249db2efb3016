// The profile page as a person reaches it against the service's HTTPS stand-in,
// through the program's own wiring: the Profile tab, and a post owner's name in the
// Feed tab, with the followers list and blocking from there.
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/feed/SBFeedPostTableViewCell.h"
#include "SonbrixKit/feed/SBFeedUsersViewController.h"
#include "SonbrixKit/people/SBProfileInfoHeaderView.h"
#include "SonbrixKit/people/SBUserProfileEditViewController.h"
#include "SonbrixKit/people/SBUserProfileViewController.h"
#include "SonbrixKit/people/SBUserTableViewCell.h"
#include "SonbrixKit/root/SBSonbrixTabBarController.h"
#include "SonbrixKit/root/SBSonbrixTabs.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "SonbrixKit/social/widgets/SBNotificationBarView.h"
#include "app/SBAppHostServices.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/controls/RefreshControl.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBHostServices.h"
#include "tests/app/ProgramStandInTest.h"
#include "tests/platform/reactive/EventRecorder.h"
#include "tests/support/AnalyticsLog.h"
#include "tests/support/PaintCountingHost.h"
#include "tests/support/RunLoop.h"
#include "tests/support/SonbrixStandIn.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace {

using platform::ui::NavigationController;
using testsupport::runLoopUntil;

class SBAppProfileRoadTest : public standintest::ProgramStandInTest {
 protected:
  SBAppProfileRoadTest() {
    sessionModel = SBSessionModel::create(SBSession::sharedInstance()->registry());
    window->makeKeyAndVisible();
  }
  ~SBAppProfileRoadTest() override {
    for (const auto& manager : sessionModel->viewManagers()) manager->dismissAll();
  }
  // Shows the tab at `index` in the window; its navigation stack.
  std::shared_ptr<NavigationController> showTab(size_t index) {
    tabs = SBSonbrixTabs::make(sessionModel);
    auto tab = std::dynamic_pointer_cast<NavigationController>(tabs.controllers.at(index));
    window->setRootViewController(tab);
    return tab;
  }
  // The page on top of `tab` once it shows `posts` posts.
  SBUserProfileViewController* pageShowing(NavigationController& tab, int posts) {
    SBUserProfileViewController* page = nullptr;
    const bool shown = runLoopUntil([&] {
      window->layoutIfNeeded();
      page = dynamic_cast<SBUserProfileViewController*>(tab.topViewController());
      return page && page->collectionView().numberOfItems(0) == posts;
    });
    return shown ? page : nullptr;
  }
  SBProfileInfoHeaderView* headerOf(SBUserProfileViewController& page) {
    window->layoutIfNeeded();
    return dynamic_cast<SBProfileInfoHeaderView*>(page.collectionView().headerForSection(0));
  }
  // True once the page's pull-down refresh has all its answers, or was never pulled.
  static bool refreshed(SBUserProfileViewController& page) {
    for (const auto& view : page.collectionView().subviews()) {
      const auto* control = dynamic_cast<const platform::ui::RefreshControl*>(view.get());
      if (control && control->isRefreshing()) return false;
    }
    return true;
  }
  // The name "bea" on her post's row; the suggested artists above the posts name her too.
  platform::ui::View* ownerNameOnPost(const QString& name) {
    const auto onPost = driver.findAll([&](const platform::ui::View& view) {
      const auto* label = dynamic_cast<const platform::ui::Label*>(&view);
      if (!label || label->text() != name || !driver.isVisible(view)) return false;
      for (const auto* above = view.superview(); above; above = above->superview()) {
        if (dynamic_cast<const SBFeedPostTableViewCell*>(above)) return true;
      }
      return false;
    });
    return onPost.empty() ? nullptr : onPost.front();
  }
  std::shared_ptr<SBSessionModel> sessionModel;
  SBSonbrixTabs tabs;
};

TEST_F(SBAppProfileRoadTest, TheProfileTabShowsTheSignedInUsersCountsAndPostsTwoARow) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  const auto tab = showTab(4);
  auto* page = pageShowing(*tab, 2);
  ASSERT_TRUE(page) << "the own page lists the user's posts of this app";
  EXPECT_TRUE(page->isMainProfilePage());
  EXPECT_TRUE(page->signInView().isHidden());
  EXPECT_EQ(requests("GET", "/v1/profiles/u1"), 1);
  EXPECT_EQ(requests("GET", "/v1/profile/u1/posts/app"), 1) << "the Profile tab opens at this app's posts";
  auto* header = headerOf(*page);
  ASSERT_TRUE(header);
  EXPECT_TRUE(runLoopUntil([&] { return header->followersLabelCount().text() == "2"; }));
  EXPECT_EQ(header->usernameLabel().text(), "anna");
  EXPECT_EQ(header->actionButton().currentTitle(), "Settings");
  const QRectF first = page->collectionView().frameForItem({0, 0});
  const QRectF second = page->collectionView().frameForItem({0, 1});
  EXPECT_EQ(first.top(), second.top()) << "two posts a row";
  EXPECT_GT(first.width(), page->collectionView().frame().width() / 3);
  EXPECT_EQ(first.height(), first.width() + 60) << "the thumbnail's caption band";
  EXPECT_FALSE(driver.find("More Options")) << "the own page offers no block or report";
  shot("profile-own-page");

  ASSERT_TRUE(driver.tap(header->followersLabelCount()));
  EXPECT_TRUE(runLoopUntil([&] {
    window->layoutIfNeeded();
    const auto* list = dynamic_cast<SBFeedUsersViewController*>(tab->topViewController());
    return list && list->tableView().numberOfRows(0) == 2;
  })) << "the followers count opens the list of followers";

  ASSERT_TRUE(runLoopUntil([&] {
    window->layoutIfNeeded();
    return driver.find("dora") != nullptr;
  }));
  ASSERT_TRUE(driver.tap("dora"));
  // dora's page lists the ten posts she owns.
  auto* dora = pageShowing(*tab, 10);
  ASSERT_TRUE(dora) << "a follower's row opens their page, with their posts";
  EXPECT_EQ(dora->infoItemLabel().alpha(), 0) << "no empty-list notice over them";
  shot("profile-follower");
}

// A follow and an unfollow made in a list pushed over the own page show in its
// following count on the way back, and pulling the page down fetches the profile
// again.
TEST_F(SBAppProfileRoadTest, TheOwnPagesFollowingCountFollowsAFollowAndAnUnfollowMadeElsewhere) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  const auto tab = showTab(4);
  auto* page = pageShowing(*tab, 2);
  ASSERT_TRUE(page);
  const auto showsFollowing = [&](const QString& count) {
    return runLoopUntil([&] {
      auto* header = headerOf(*page);
      return header && header->followingLabelCount().text() == count;
    });
  };
  ASSERT_TRUE(showsFollowing("0"));
  for (const bool follow : {true, false}) {
    ASSERT_TRUE(driver.tap(headerOf(*page)->followersLabelCount()));
    SBUserTableViewCell* dora = nullptr;
    ASSERT_TRUE(runLoopUntil([&] {
      window->layoutIfNeeded();
      const auto* list = dynamic_cast<SBFeedUsersViewController*>(tab->topViewController());
      for (int row = 0; list && row < list->tableView().numberOfRows(0); ++row) {
        auto* cell = dynamic_cast<SBUserTableViewCell*>(list->tableView().cellForRow({0, row}));
        if (cell && cell->usernameLabel().text() == "dora") dora = cell;
      }
      return dora && dora->followButton().following() != follow;
    })) << "the followers list shows dora";
    dora->followButton().sendActions(platform::ui::TouchUpInside);
    const QString path = follow ? "/v1/profiles/follow" : "/v1/profiles/unfollow";
    ASSERT_TRUE(runLoopUntil([&] { return requests("POST", path) == 1; }));
    tab->popViewController(false);
    EXPECT_TRUE(showsFollowing(follow ? "1" : "0")) << "back on the own page after " << path.toStdString();
    if (!follow) break;
    shot("profile-own-page-after-a-follow");

    const int fetched = requests("GET", "/v1/profiles/u1");
    ASSERT_TRUE(driver.swipe(page->collectionView(), {0, 200}));
    EXPECT_TRUE(runLoopUntil([&] { return requests("GET", "/v1/profiles/u1") == fetched + 1; }))
        << "pulling the page down fetches the profile";
    // Its answer is in before the next change: one a busy machine delivers after the
    // unfollow would put back the count it was sent with.
    ASSERT_TRUE(runLoopUntil([&] { return refreshed(*page); })) << "the refresh ends";
    EXPECT_TRUE(showsFollowing("1")) << "as the service holds it";
  }
}

// Once its page is in, the program's window draws nothing while nothing on it moves,
// and draws a change.
TEST_F(SBAppProfileRoadTest, TheOwnPageDrawsNothingWhileNothingMovesAndDrawsAChange) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  const auto tab = showTab(4);
  auto* page = pageShowing(*tab, 2);
  ASSERT_TRUE(page);
  testsupport::PaintCountingHost host(window);
  host.show();
  ASSERT_TRUE(runLoopUntil([&] { return host.isExposed() && host.paints > 0; }));
  auto* header = headerOf(*page);
  ASSERT_TRUE(header);
  ASSERT_TRUE(runLoopUntil([&] { return header->followersLabelCount().text() == "2"; }));
  // Once the pictures are in (a loaded machine may take a while), a whole second passes undrawn.
  const auto aSecondUndrawn = [&] {
    host.paints = 0;
    testsupport::runLoopFor(1.0);
    return host.paints == 0;
  };
  EXPECT_TRUE(runLoopUntil(aSecondUndrawn, 20))
      << "the page with nothing moving is drawn " << host.paints << " times a second";
  ASSERT_TRUE(driver.tap(header->followersLabelCount()));
  EXPECT_TRUE(runLoopUntil([&] { return host.paints > 0; })) << "the followers list coming up is drawn";
}

// Signed out from the own page's settings, as a person clicks it, the social root draws
// nothing while nothing moves, on each of its tabs, and still nothing once signed in again.
TEST_F(SBAppProfileRoadTest, AfterASignOutAndASignInAgainAnIdleWindowDrawsNothing) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  const auto root = SBSonbrixTabBarController::create(sessionModel);
  window->setRootViewController(root);
  testsupport::PaintCountingHost host(window);
  host.show();
  ASSERT_TRUE(runLoopUntil([&] { return host.isExposed() && host.paints > 0; }));
  // Once what a tab loads is in (a loaded machine may take a while), a whole second passes undrawn.
  const auto aSecondUndrawn = [&] {
    host.paints = 0;
    testsupport::runLoopFor(1.0);
    return host.paints == 0;
  };
  const auto profileTab = [&] { return dynamic_cast<NavigationController*>(root->selectedViewController()); };
  root->setSelectedIndex(4);
  auto* page = pageShowing(*profileTab(), 2);
  ASSERT_TRUE(page);
  ASSERT_TRUE(driver.tap(headerOf(*page)->actionButton()));
  ASSERT_TRUE(runLoopUntil([&] {
    driver.finishAnimations();
    window->layoutIfNeeded();
    return driver.find("Sign Out") != nullptr;
  })) << "the account settings";
  ASSERT_TRUE(driver.tap("Sign Out"));
  ASSERT_TRUE(runLoopUntil([&] {
    driver.finishAnimations();
    return driver.find("YES") != nullptr;
  }));
  ASSERT_TRUE(driver.tap("YES"));
  ASSERT_TRUE(runLoopUntil([] { return !SBSession::sharedInstance()->isLoggedIn(); }));

  for (const int index : {4, 0, 1, 3}) {
    root->setSelectedIndex(index);
    EXPECT_TRUE(runLoopUntil(aSecondUndrawn, 20))
        << "signed out, tab " << index << " is drawn " << host.paints << " times a second";
  }
  ASSERT_NO_FATAL_FAILURE(signIn());
  for (const int index : {0, 4}) {
    root->setSelectedIndex(index);
    EXPECT_TRUE(runLoopUntil(aSecondUndrawn, 20))
        << "signed in again, tab " << index << " is drawn " << host.paints << " times a second";
  }
}

// The own header's prompts are sized from the profile as soon as it is there: a click
// on one opens the editor while the first posts are still on their way, and is
// counted once.
TEST_F(SBAppProfileRoadTest, TheOwnHeadersBioPromptTakesAClickWhileTheFirstPostsLoad) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  standIn.server().serve("/v1/profile/u1/posts/app",
                         testsupport::LocalHttpServer::Response{200, R"({"data": []})",
                                                                testsupport::LocalHttpServer::Length::Announced, 12.0});
  const auto tab = showTab(4);
  SBUserProfileViewController* page = nullptr;
  ASSERT_TRUE(runLoopUntil([&] {
    page = dynamic_cast<SBUserProfileViewController*>(tab->topViewController());
    auto* header = page ? headerOf(*page) : nullptr;
    return header && header->followersLabelCount().text() == "2";
  })) << "the profile arrives first";
  // Within a few seconds, far less than the posts take even in a slow build. The
  // counts can show a moment before the profile's fetch is done and the header is
  // resized; the grid then builds a new header, so each look takes the one shown.
  platform::ui::View* prompt = nullptr;
  ASSERT_TRUE(runLoopUntil(
      [&] {
        auto* header = headerOf(*page);
        prompt = driver.find("Enter something about yourself");
        return header && prompt && driver.isVisible(*prompt) &&
               header->bounds().contains(prompt->superview()->convertRect(prompt->frame(), header));
      },
      4.0))
      << "the header is as tall as what it draws";
  ASSERT_TRUE(driver.tap(*prompt));
  EXPECT_TRUE(runLoopUntil([&] {
    driver.finishAnimations();
    return dynamic_cast<SBUserProfileEditViewController*>(tab->topViewController()) != nullptr;
  })) << "the click reaches the prompt, not the posts' grid";
  testsupport::runLoopFor(0.2);
  EXPECT_EQ(testsupport::loggedAnalyticsEvents("FEEDPROFILEEDIT").size(), 1) << "one click, one event";
}

TEST_F(SBAppProfileRoadTest, AnOwnersNameInTheFeedOpensTheirPageWhereBlockingThemSaysUserBlocked) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  const auto tab = showTab(0);
  ASSERT_TRUE(runLoopUntil([&] {
    window->layoutIfNeeded();
    return ownerNameOnPost("bea") != nullptr;
  })) << "the feed shows bea's post";
  ASSERT_TRUE(driver.tap(*ownerNameOnPost("bea")));
  auto* page = pageShowing(*tab, 3);
  ASSERT_TRUE(page) << "bea's page lists her three posts";
  EXPECT_FALSE(page->isMainProfilePage());
  auto* header = headerOf(*page);
  ASSERT_TRUE(header);
  EXPECT_TRUE(runLoopUntil([&] { return header->followersLabelCount().text() == "340"; }));
  EXPECT_EQ(header->actionButton().currentTitle(), "Follow");
  EXPECT_FALSE(driver.find("Radio")) << "only the Profile tab's page offers the radio";
  shot("profile-other-user");

  ASSERT_TRUE(driver.tap("More Options"));
  ASSERT_TRUE(runLoopUntil([&] { return driver.find("Block User") != nullptr; }));
  ASSERT_TRUE(driver.tap("Block User"));
  ASSERT_TRUE(runLoopUntil([&] { return driver.find("Are you sure you want to block this user?") != nullptr; }));
  ASSERT_TRUE(driver.tap("YES"));
  EXPECT_TRUE(runLoopUntil([&] { return page->notificationBarView().isShown(); }));
  EXPECT_EQ(page->notificationBarView().notificationLabel().text(), "Blocking user...");
  shot("profile-blocking");
  ASSERT_TRUE(runLoopUntil([&] { return driver.find("User blocked") != nullptr; }));
  EXPECT_EQ(requests("POST", "/v1/users/u2/block"), 1);
  ASSERT_TRUE(driver.tap("OK"));
  EXPECT_TRUE(runLoopUntil([&] { return !page->notificationBarView().isShown(); }));

  ASSERT_TRUE(driver.tap("More Options"));
  EXPECT_TRUE(runLoopUntil([&] { return driver.find("Unblock User") != nullptr; }));

  // Back in the feed, a held press on the owner shows her card.
  ASSERT_TRUE(driver.tap("Cancel"));
  driver.finishAnimations();
  tab->popViewController(false);
  ASSERT_TRUE(runLoopUntil([&] {
    window->layoutIfNeeded();
    return ownerNameOnPost("bea") != nullptr && !driver.find("340");
  }));
  ASSERT_TRUE(driver.longPress(*ownerNameOnPost("bea")));
  EXPECT_TRUE(runLoopUntil([&] { return driver.find("340") != nullptr; })) << "the card shows her counts";
  shot("profile-card");
}

TEST_F(SBAppProfileRoadTest, APromotedPostsPromoterNameOpensTheirPage) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  const auto tab = showTab(0);
  platform::ui::Label* promoted = nullptr;
  ASSERT_TRUE(runLoopUntil([&] {
    window->layoutIfNeeded();
    promoted = dynamic_cast<platform::ui::Label*>(driver.findByText("Promoted by carl"));
    return promoted && driver.isVisible(*promoted);
  })) << "bea's post, promoted by carl, says so above its video";
  shot("feed-promoted-post");

  // Only the name is a link: a tap on "Promoted by" opens nothing.
  const QString prefix = "Promoted by ";
  std::optional<QPointF> onName;
  for (double x = 0; x < promoted->bounds().width() && !onName; x += 2) {
    const QPointF point(x, promoted->bounds().height() / 2);
    if (promoted->characterIndexAtPoint(point) >= prefix.size()) onName = promoted->convertPoint(point, nullptr);
  }
  ASSERT_TRUE(onName);
  ASSERT_TRUE(driver.tapAt(promoted->convertPoint({2, promoted->bounds().height() / 2}, nullptr)));
  testsupport::runLoopFor(0.3);
  EXPECT_EQ(tab->viewControllers().size(), 1u);
  ASSERT_TRUE(driver.tapAt(*onName));
  ASSERT_TRUE(runLoopUntil([&] {
    window->layoutIfNeeded();
    auto* page = dynamic_cast<SBUserProfileViewController*>(tab->topViewController());
    auto* header = page ? headerOf(*page) : nullptr;
    return header && header->usernameLabel().text() == "carl";
  })) << "carl's page opens";
}

TEST_F(SBAppProfileRoadTest, TheProfileTabOfAViewerWithoutAnAccountAsksForASignInAndLoadsNothing) {
  const auto tab = showTab(4);
  auto* page = pageShowing(*tab, 0);
  ASSERT_TRUE(page);
  window->layoutIfNeeded();
  EXPECT_TRUE(runLoopUntil([&] { return !page->signInView().isHidden(); }));
  EXPECT_TRUE(driver.find("Please Sign In"));
  shot("profile-signed-out");
  testsupport::runLoopFor(0.3);
  EXPECT_EQ(requests("GET", "/v1/profiles/u1"), 0);
  EXPECT_FALSE(page->presentedViewController()) << "no load error is shown behind the prompt";
}

}  // namespace
