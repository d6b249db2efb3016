// The pagers of people as a person reaches them against the service's stand-in,
// through the program's own wiring: the suggested artists of the Feed tab, the
// recommended artists that welcome a new account, and a post's collaborators.
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/feed/SBFeedPostTableViewCell.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/feed/SBMediaPostCollaboratorsController.h"
#include "SonbrixKit/people/SBProfileInfoHeaderView.h"
#include "SonbrixKit/people/SBRecommendedUserView.h"
#include "SonbrixKit/people/SBRecommendedUsersViewController.h"
#include "SonbrixKit/people/SBSuggestedUserTabCell.h"
#include "SonbrixKit/people/SBSuggestedUserTabController.h"
#include "SonbrixKit/root/SBSonbrixTabBarController.h"
#include "SonbrixKit/root/SBSonbrixTabs.h"
#include "SonbrixKit/social/models/SBFeaturedModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/screens/SBCardPagerCell.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "SonbrixKit/social/widgets/SBFeedImageView.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "tests/app/ProgramStandInTest.h"
#include "tests/platform/reactive/EventRecorder.h"
#include "tests/support/RunLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace {

using platform::ui::NavigationController;
using testsupport::runLoopUntil;

// The item a paging list rests on.
int restingItem(const platform::ui::CollectionView& pages) {
  // Offset divided by page width, rounded to the nearest page: at a width of 375, an offset of 750
  // gives 2 and one of 700 (1.87) also gives 2. A list without a width gives -1, which cannot be
  // mistaken for the first page.
  const double width = pages.bounds().width();
  return width > 0 ? int(std::lround(pages.contentOffset().x() / width)) : -1;
}

// Opens each pager through the screens that lead to it. The helpers return plain pointers, while
// the members below hold the tabs, stacks and cells those pagers hang from, so a pager is usable
// as long as its members are not replaced.
class SBAppPagersRoadTest : public standintest::ProgramStandInTest {
 protected:
  SBAppPagersRoadTest() {
    window->makeKeyAndVisible();
    sessionModel = SBSessionModel::create(SBSession::sharedInstance()->registry());
  }
  ~SBAppPagersRoadTest() override {
    // Screens may have been shown through the session model's managers or through the one made for
    // the collaborators, so both are dismissed before the members go.
    for (const auto& each : sessionModel->viewManagers()) each->dismissAll();
    if (manager) manager->dismissAll();
  }

  // The suggested artists pager, opened by a tap on `artist` in the Feed tab's strip.
  SBSuggestedUserTabController* suggestedPagerAt(const QString& artist) {
    // Kept in a member, because the returned pager lives on a stack that belongs to these tabs.
    tabs = SBSonbrixTabs::make(sessionModel);
    const auto feedTab = std::dynamic_pointer_cast<NavigationController>(tabs.controllers.front());
    window->setRootViewController(feedTab);
    // The strip fills only after its data arrives, so each pass lays out again. The artist is
    // looked up before asking for visibility, as there is none at first.
    EXPECT_TRUE(runLoopUntil([&] {
      window->layoutIfNeeded();
      return driver.find(artist) && driver.isVisible(*driver.find(artist));
    }));
    EXPECT_TRUE(driver.tap(artist));
    SBSuggestedUserTabController* pager = nullptr;
    EXPECT_TRUE(runLoopUntil([&] {
      driver.finishAnimations();
      pager = dynamic_cast<SBSuggestedUserTabController*>(feedTab->topViewController());
      // Waits for the three artists and not just for the screen, since paging needs the items
      // loaded. A failed wait is recorded but does not stop the helper, so callers still check for
      // null.
      return pager && pager->pager().numberOfItems(0) == 3;
    }));
    return pager;
  }
  // The collaborators pager of the featured post "f2" (carl and dora), opened at `index`
  // from the post's row as the row's collaborators list opens it.
  SBMediaPostCollaboratorsController* collaboratorsPagerAt(int index) {
    root = std::make_shared<NavigationController>(std::make_shared<platform::ui::ViewController>());
    manager = std::make_shared<SBViewManager>(root, false);
    window->setRootViewController(root);
    const auto rows = std::make_shared<SBAsyncDatasource>(
        SBFeedViewModel::create(std::make_shared<SBFeaturedModel>(sessionModel), manager));
    reactivetest::EventRecorder page;
    page.record(rows->nextCommand().execute());
    EXPECT_TRUE(runLoopUntil([&] { return page.finished(); }));
    std::shared_ptr<SBFeedPostViewModel> post;
    // Finds the post by its id, so the order of the feed does not matter. Rows that are not posts
    // are skipped.
    for (const auto& row : rows->currentData()) {
      auto each = std::dynamic_pointer_cast<SBFeedPostViewModel>(row.value<std::shared_ptr<SBBaseViewModel>>());
      if (each && each->postModel()->mediaPost()->id == "f2") post = each;
    }
    // Without the post there is no row to open from, and the caller's check for null ends the
    // test.
    if (!post) return nullptr;
    // This row is never placed in the window, so the member is what keeps it alive after the
    // helper returns.
    postRow = std::make_shared<SBFeedPostTableViewCell>();
    const auto item = QVariant::fromValue<std::shared_ptr<SBBaseViewModel>>(post);
    // Uses a phone width of 375 and the height the cell itself computes for this post, so it is
    // laid out as it would be in a list.
    postRow->setFrame(QRectF(0, 0, 375, SBFeedPostTableViewCell::heightInFrame(QRectF(0, 0, 375, 667), item)));
    postRow->setViewModel(item);
    // Called directly, as a tap in the row's own list would do, with the index of the collaborator
    // to start at.
    postRow->collaboratorSelected(index);
    SBMediaPostCollaboratorsController* pager = nullptr;
    EXPECT_TRUE(runLoopUntil([&] {
      driver.finishAnimations();
      pager = dynamic_cast<SBMediaPostCollaboratorsController*>(root->topViewController());
      return pager && pager->pager().numberOfItems(0) == 2;
    }));
    return pager;
  }
  // The recommended artists pager as a new account meets it: three artists and the closing page.
  SBRecommendedUsersViewController* recommendedPager() {
    socialRoot = SBSonbrixTabBarController::create(sessionModel);
    window->setRootViewController(socialRoot);
    window->layoutIfNeeded();
    // True asks for the pager at once. With false, as in the last test, it waits until Discover
    // appears again.
    socialRoot->setDisplayTopUsersIntro(true);
    return recommendedPagerShown();
  }
  SBRecommendedUsersViewController* recommendedPagerShown() {
    SBRecommendedUsersViewController* pager = nullptr;
    runLoopUntil([&] {
      driver.finishAnimations();
      window->layoutIfNeeded();
      // The pager is presented inside a navigation controller, so that is cast first. Four items
      // are awaited, the last being the closing page. This wait reports no failure of its own, so
      // callers must check the result.
      const auto* stack = dynamic_cast<NavigationController*>(window->topPresentedViewController());
      pager = stack ? dynamic_cast<SBRecommendedUsersViewController*>(stack->topViewController()) : nullptr;
      return pager && pager->recommendedUserView().recommendedCollectionView().numberOfItems(0) == 4;
    });
    return pager;
  }
  // The profile page a card pager's centred card shows.
  SBSuggestedUserTabCell* shownProfile(SBCardPagerController& pager) {
    window->layoutIfNeeded();
    // Null when no card is centred or its content is not a profile yet, so it can be polled while
    // the page loads.
    return pager.centredCard() ? dynamic_cast<SBSuggestedUserTabCell*>(pager.centredCard()->content()) : nullptr;
  }

  std::shared_ptr<SBSessionModel> sessionModel;
  SBSonbrixTabs tabs;
  std::shared_ptr<SBSonbrixTabBarController> socialRoot;
  std::shared_ptr<NavigationController> root;
  std::shared_ptr<SBViewManager> manager;
  std::shared_ptr<SBFeedPostTableViewCell> postRow;
};

// A click on a pager's right arrow pages as a swipe to the left does: to the next page,
// never opening the card; on the recommended artists, on from the last artist to "Get Started".
TEST_F(SBAppPagersRoadTest, EveryPagersRightArrowPagesAsTheSwipeDoes) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  // A common shape for two unrelated screens. Functions are stored instead of values, so the arrow
  // and the page are read at the moment of each check.
  struct Pager {
    std::function<platform::ui::View*()> rightArrow;
    std::function<int()> restsOn;
    std::function<bool()> enlarged;
  };
  const auto cardPager = [](SBCardPagerController* pager) {
    return Pager{[pager] { return &pager->rightArrow(); }, [pager] { return restingItem(pager->pager()); },
                 [pager] { return pager->isShowingProfile(); }};
  };
  // Each pager opens on page 0, so the number of clicks is also the page it should land on: one
  // click gives page 1, three give page 3.
  struct Case {
    const char* name;
    std::function<std::optional<Pager>()> open;
    int clicks;
    int landsOn;
  };
  // Opening is put off until a case has its turn, because each one replaces the window's root
  // controller and so takes the previous pager off screen.
  const Case cases[] = {
      {"suggested artists",
       [&]() -> std::optional<Pager> {
         auto* pager = suggestedPagerAt("bea");
         if (!pager) return std::nullopt;
         return cardPager(pager);
       },
       1, 1},
      {"collaborators",
       [&]() -> std::optional<Pager> {
         auto* pager = collaboratorsPagerAt(0);
         if (!pager) return std::nullopt;
         return cardPager(pager);
       },
       1, 1},
      {"recommended artists",
       [&]() -> std::optional<Pager> {
         auto* pager = recommendedPager();
         if (!pager) return std::nullopt;
         auto* screen = &pager->recommendedUserView();
         // This screen has no enlarged profile state to ask about, so the answer is fixed at
         // false.
         return Pager{[screen] { return &screen->rightButton(); },
                      [screen] { return restingItem(screen->recommendedCollectionView()); }, [] { return false; }};
       },
       3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto pager = c.open();
    ASSERT_TRUE(pager);
    for (int click = 0; click < c.clicks; ++click) {
      // Finishes the previous page turn first, so the arrow is fully opaque and the tap lands on a
      // list at rest.
      driver.finishAnimations();
      window->layoutIfNeeded();
      platform::ui::View* arrow = pager->rightArrow();
      ASSERT_TRUE(driver.isVisible(*arrow) && arrow->alpha() == 1) << "click " << click;
      ASSERT_TRUE(driver.tap(*arrow));
    }
    driver.finishAnimations();
    window->layoutIfNeeded();
    EXPECT_EQ(pager->restsOn(), c.landsOn);
    EXPECT_FALSE(pager->enlarged()) << "the arrow pages; it never opens the card";
    // Pages 0 to 2 are the artists, so page 3 is the closing one and must show its button.
    if (c.landsOn == 3) {
      EXPECT_TRUE(driver.find("Get Started") && driver.isVisible(*driver.find("Get Started")));
    }
  }
}

// A collaborator's card is the collaborator's profile page, picture and all, and opens
// full size as such.
TEST_F(SBAppPagersRoadTest, ACollaboratorsCardIsTheirProfilePage) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  auto* pager = collaboratorsPagerAt(0);
  ASSERT_TRUE(pager);
  // The card's profile loads on its own after the pager opens, so both the cell and its ten posts
  // are awaited.
  ASSERT_TRUE(runLoopUntil([&] {
    return shownProfile(*pager) && shownProfile(*pager)->collectionView().numberOfItems(0) == 10;
  })) << "carl's page, with the first ten of the eleven posts he owns";
  auto* header = dynamic_cast<SBProfileInfoHeaderView*>(shownProfile(*pager)->collectionView().headerForSection(0));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->usernameLabel().text(), "carl");
  // The picture arrives after the header. It is checked for null before a pixel is read, and its
  // middle pixel then tells this picture from a placeholder of another colour.
  EXPECT_TRUE(runLoopUntil([&] {
    const QImage picture = header->profilePictureImageView().displayImageView().image();
    return !picture.isNull() &&
           picture.pixelColor(picture.width() / 2, picture.height() / 2) == QColor(0xf2, 0xb1, 0x34);
  })) << "the picture the service names for carl";
  // The profile must have been asked for exactly once by the time the card is filled.
  EXPECT_EQ(requests("GET", "/v1/profiles/u3"), 1);

  ASSERT_TRUE(driver.tap(*pager->centredCard()));
  driver.finishAnimations();
  ASSERT_TRUE(pager->isShowingProfile());
  EXPECT_EQ(shownProfile(*pager), dynamic_cast<SBSuggestedUserTabCell*>(pager->centredCard()->content()))
      << "full size, the same profile";
  // This is the header found before the tap, so its being visible shows that the card grew and was
  // not replaced by a new page.
  EXPECT_TRUE(driver.isVisible(header->usernameLabel()));
  shot("collaborator-profile");
}

// A new account made before sharing meets the recommended artists on its next visit to Discover.
TEST_F(SBAppPagersRoadTest, TheRecommendedArtistsWaitForTheNextVisitToDiscover) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  socialRoot = SBSonbrixTabBarController::create(sessionModel);
  window->setRootViewController(socialRoot);
  window->layoutIfNeeded();
  // Discover has already been laid out, so asking with false must show nothing yet.
  socialRoot->setDisplayTopUsersIntro(false);
  // Lets a presentation started by mistake come up before its absence is checked.
  testsupport::runLoopFor(0.1);
  driver.finishAnimations();
  EXPECT_FALSE(socialRoot->presentedViewController()) << "nothing shows before Discover does";

  // Leaving for another tab must not bring the pager up either. It also makes the next selection
  // of Discover a real new visit.
  socialRoot->setSelectedIndex(SBSonbrixTabBarController::ActivityTab);
  driver.finishAnimations();
  EXPECT_FALSE(socialRoot->presentedViewController());
  socialRoot->setSelectedIndex(SBSonbrixTabBarController::DiscoverTab);
  auto* pager = recommendedPagerShown();
  ASSERT_TRUE(pager) << "Discover shows the pager as it appears";
  // Three clicks lead from the first artist to the closing page, where "Get Started" can be
  // tapped.
  for (int click = 0; click < 3; ++click) {
    driver.finishAnimations();
    ASSERT_TRUE(driver.tap(pager->recommendedUserView().rightButton()));
  }
  driver.finishAnimations();
  window->layoutIfNeeded();
  ASSERT_TRUE(driver.tap("Get Started"));
  EXPECT_TRUE(runLoopUntil([&] {
    driver.finishAnimations();
    return !socialRoot->presentedViewController();
  })) << "the pager closes";

  // Leaves and returns once more: the request was used up by the first showing, so this visit must
  // stay free of the pager.
  socialRoot->setSelectedIndex(SBSonbrixTabBarController::ActivityTab);
  socialRoot->setSelectedIndex(SBSonbrixTabBarController::DiscoverTab);
  testsupport::runLoopFor(0.1);
  driver.finishAnimations();
  EXPECT_FALSE(socialRoot->presentedViewController()) << "once per request";
}

}  // namespace
