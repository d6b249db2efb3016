/*
 * Exercises the suggested-artists strip and the card pager it opens, from the answered request
 * down to pixels, page numbers and analytics events. The first fixture answers the suggestions
 * request, loads a strip through next(), hangs it under the navigation stack's top view and lays
 * it out; its tests then read cells and the accessibility element, or tap. The second fixture
 * builds on it and pushes a pager made from the strip's own view model, so both screens work from
 * one list. Order matters throughout: the answer is set before next(), and reloadData() and
 * layoutIfNeeded() come before cells are read.
 */
#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/people/SBSuggestedUserFollowCell.h"
#include "SonbrixKit/people/SBSuggestedUserTabController.h"
#include "SonbrixKit/people/SBSuggestedUsersFollowAccessibilityElement.h"
#include "SonbrixKit/people/SBSuggestedUsersFollowHeaderView.h"
#include "SonbrixKit/people/SBSuggestedUsersToFollowModel.h"
#include "SonbrixKit/people/SBSuggestedUsersToFollowViewModel.h"
#include "SonbrixKit/social/screens/SBCardPagerCell.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "tests/SonbrixKit/core/api/UploadStandIn.h"
#include "tests/SonbrixKit/social/models/SocialModelTest.h"
#include "tests/support/RunLoop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

namespace ui = platform::ui;

// The feed's strip in a phone window over the recording provider, with a navigation
// stack for what it opens.
class SuggestedArtistsTest : public SocialModelTest {
 protected:
  // The members are initialised before this body runs, so the window, the stack and the recorder
  // already exist. The analytics delegate is set through a static accessor and would outlast the
  // fixture, which is why the destructor clears it.
  SuggestedArtistsTest() {
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    QXAAnalytics::configureHostTrack().setDelegate(analytics);
  }
  // Detaches the recorder so that events of later tests do not reach it. dismissAll() runs in the
  // destructor's body, while the stack and window are still alive, since members are destroyed
  // only afterwards.
  ~SuggestedArtistsTest() override {
    QXAAnalytics::configureHostTrack().setDelegate({});
    manager->dismissAll();
  }

  // Answers the suggestions with artists "a1".."aN" named "artist 1".., the second one
  // without a picture, and loads the strip, laid across the window.
  std::shared_ptr<SBSuggestedUsersFollowHeaderView> stripOf(int artists) {
    QJsonArray records;
    for (int i = 1; i <= artists; ++i) {
      QJsonObject record{{"userID", QStringLiteral("a%1").arg(i)}, {"username", QStringLiteral("artist %1").arg(i)}};
      if (i != 2) record.insert("thumbnailUrl", QStringLiteral("https://pictures.invalid/a%1.png").arg(i));
      records.append(record);
    }
    answerSuggestions(records);
    auto strip = SBSuggestedUsersFollowHeaderView::create(std::make_shared<SBSuggestedUsersToFollowViewModel>(
        std::make_shared<SBSuggestedUsersToFollowModel>(sessionModel), manager));
    strip->setFrame(QRectF(0, 0, 375, 122));
    root->topViewController()->view().addSubview(strip);
    const auto loaded = record(strip->next());
    // An EXPECT_ and not an ASSERT_, because GoogleTest's fatal assertions return without a value
    // and so do not compile in a function that returns one.
    EXPECT_TRUE(loaded.completed());
    strip->reloadData();
    window->layoutIfNeeded();
    return strip;
  }
  // Takes the path from the request builder, so the answer lands wherever the model's own request
  // goes. It can be called again in mid-test to change what the following next() receives, as the
  // shrinking-list test does.
  void answerSuggestions(const QJsonArray& records) {
    provider->answer("GET", pathOf(SBRequestBuilder().buildSuggestedFollowingUsers()),
                     ProviderAnswer::json(QJsonDocument(QJsonObject{{"data", records}}).toJson()));
  }

  std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> root =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  std::shared_ptr<SBViewManager> manager = std::make_shared<SBViewManager>(root, false);
  // Built from *window, so it must stay declared after it: members are initialised in the order of
  // declaration.
  ui::TestDriver driver{*window};
};

TEST_F(SuggestedArtistsTest, TheStripShowsEachSuggestedArtistAsACircleAndNameAndLeavesOutArtistsWithoutAnId) {
  // The middle record has a name but no userID. Three records therefore give two items, and item 1
  // is the third record, "cid".
  QJsonArray records{QJsonObject{{"userID", "a1"}, {"username", "ann"}}, QJsonObject{{"username", "nobody"}},
                     QJsonObject{{"userID", "a3"}, {"username", "cid"}}};
  answerSuggestions(records);
  auto strip = SBSuggestedUsersFollowHeaderView::create(std::make_shared<SBSuggestedUsersToFollowViewModel>(
      std::make_shared<SBSuggestedUsersToFollowModel>(sessionModel), manager));
  const auto loaded = record(strip->next());
  ASSERT_TRUE(loaded.completed());
  EXPECT_EQ(loaded.values().at(0).toList().size(), 2);
  strip->setFrame(QRectF(0, 0, 375, 122));
  root->topViewController()->view().addSubview(strip);
  strip->reloadData();
  window->layoutIfNeeded();

  EXPECT_EQ(strip->titleLabel().text(), "Suggested artists");
  auto& row = strip->suggestedUsersCollectionView();
  ASSERT_EQ(row.numberOfItems(0), 2);
  EXPECT_EQ(row.frameForItem({0, 1}).size(), QSizeF(84, 100));
  // The cast gives null when there is no cell at that place or it is of another class, and the
  // assertion below stops the test before the pointer is used.
  auto* second = dynamic_cast<SBSuggestedUserFollowCell*>(row.cellForItem({0, 1}));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->usernameLabel().text(), "cid");
  EXPECT_EQ(second->accessibilityLabel(), "cid");
  EXPECT_FALSE(second->userProfileImageView().image().isNull()) << "no picture: the placeholder shows";
  const QImage shot = driver.screenshot();
  // The screenshot shows the whole window, so the picture's bounds are first converted out of the
  // image view's own coordinates. The point one pixel in from the square's corner lies outside the
  // inscribed circle for a radius above about 3.4, so a masked picture leaves the white background
  // there.
  const QRectF circle = second->userProfileImageView().convertRect(second->userProfileImageView().bounds(), nullptr);
  EXPECT_EQ(shot.pixelColor(circle.topLeft().toPoint() + QPoint(1, 1)), QColor(Qt::white))
      << "the picture's corner is masked off";
}

TEST_F(SuggestedArtistsTest, TheReaderStepsThroughTheArtistsWithinTheListEvenAfterItShrinks) {
  const auto strip = stripOf(3);
  // Held by reference across the reload below, so the same element with its remembered position
  // meets the shorter list.
  auto& element = strip->followerAccessibility();
  EXPECT_EQ(element.accessibilityLabel(), "Suggested Users, Double tap to view user profile");
  EXPECT_EQ(element.accessibilityValue(), "artist 1");
  EXPECT_FALSE(element.accessibilityScrollBackward());
  EXPECT_TRUE(element.accessibilityScrollForward());
  // A scroll to the left counts as a step forward. From index 0 the forward step above goes to 1
  // and this one to 2, hence "artist 3".
  EXPECT_TRUE(element.accessibilityScroll(ui::AccessibilityScrollDirection::Left));
  EXPECT_EQ(element.accessibilityValue(), "artist 3");
  EXPECT_FALSE(element.accessibilityScrollForward()) << "the last artist";
  EXPECT_FALSE(element.accessibilityFrameInContainerSpace().isEmpty());

  // The element stands at index 2 when the list shrinks to one artist, so its index has to come
  // down to 0; left at 2 it would point past the end.
  QJsonArray shorter{QJsonObject{{"userID", "a1"}, {"username", "artist 1"}}};
  answerSuggestions(shorter);
  ASSERT_TRUE(record(strip->next()).completed());
  strip->reloadData();
  window->layoutIfNeeded();
  EXPECT_EQ(element.accessibilityValue(), "artist 1") << "the index is kept within the shorter list";
  EXPECT_FALSE(element.accessibilityScrollForward());
  EXPECT_EQ(element.assetPreviewIndex(), 0);
}

TEST_F(SuggestedArtistsTest, TappingAnArtistOpensThePagerOnThatArtistAndTracksWhoWasViewed) {
  const auto strip = stripOf(5);
  ASSERT_TRUE(driver.tap(QStringLiteral("artist 3")));
  // Gives the run loop time to handle the tap before the push animation is finished, so that the
  // pager is on top of the stack when it is looked up.
  testsupport::runLoopFor(0.1);
  driver.finishAnimations();
  const auto pager = std::dynamic_pointer_cast<SBSuggestedUserTabController>(root->viewControllers().back());
  ASSERT_TRUE(pager);
  // The event may come after the screen has opened, so the run loop is turned until it is there;
  // reading at(0) straight away could meet an empty list.
  ASSERT_TRUE(
      testsupport::runLoopUntil([&] { return !analytics->events("[SB]Viewed Suggested Feed User").isEmpty(); }));
  EXPECT_EQ(analytics->events("[SB]Viewed Suggested Feed User").at(0).value("ownerId"), "a3");

  EXPECT_EQ(pager->title(), "Suggested Artists");
  // Pages count from 0, so the third of five artists is page 2. It has neighbours on both sides,
  // which is why both arrows are fully visible below.
  EXPECT_EQ(pager->currentPage(), 2);
  EXPECT_EQ(pager->pageControl().numberOfPages(), 5);
  EXPECT_EQ(pager->pageControl().currentPage(), 2);
  EXPECT_DOUBLE_EQ(pager->leftArrow().alpha(), 1);
  EXPECT_DOUBLE_EQ(pager->rightArrow().alpha(), 1);
  const double width = pager->pager().bounds().width();
  EXPECT_DOUBLE_EQ(pager->pager().contentOffset().x(), 2 * width) << "the third card, centred";
  ASSERT_TRUE(pager->centredCard());
  EXPECT_TRUE(pager->centredCard()->isCard());
}

class SuggestedPagerTest : public SuggestedArtistsTest {
 protected:
  // Builds the pager straight from the strip's view model instead of tapping an artist, so these
  // tests start at the first of three cards. The push is not animated, and the layout is settled
  // before any drag is measured.
  void SetUp() override {
    strip = stripOf(3);
    pager = SBSuggestedUserTabController::create(strip->viewModel());
    root->pushViewController(pager, false);
    testsupport::runLoopFor(0.05);
    driver.finishAnimations();
    window->layoutIfNeeded();
  }
  // A mouse drag on the centred card.
  void dragCard(const QPointF& by) {
    // A failed assertion leaves only this helper, not the test that called it, so the caller's own
    // expectations still run.
    ASSERT_TRUE(pager->centredCard());
    ASSERT_TRUE(driver.swipe(*pager->centredCard(), by, 12));
    driver.finishAnimations();
    window->layoutIfNeeded();
  }

  std::shared_ptr<SBSuggestedUsersFollowHeaderView> strip;
  std::shared_ptr<SBSuggestedUserTabController> pager;
};

TEST_F(SuggestedPagerTest, AnUpwardDragEnlargesTheCardFromNinetyFivePercentAndTheCloseButtonShrinksItBack) {
  const double width = pager->view().bounds().width();
  // Released at 94 % of the width the card shrinks back; at 95.9 % it opens.
  struct Release {
    double upwards;
    bool opens;
  };
  for (const Release r : {Release{0.04 * width, false}, Release{0.06 * width, true}}) {
    // Calls the drag handlers directly so that the distance is exact. Upwards is negative y, and
    // the single point sideways keeps the drag all but vertical.
    pager->cardDragBegan({0, 0});
    pager->cardDragChanged({1, -r.upwards});
    pager->cardDragEnded();
    driver.finishAnimations();
    EXPECT_EQ(pager->isShowingProfile(), r.opens) << r.upwards;
    // Brings the cards back after the case that opened the profile, so each release starts from
    // the same state.
    pager->showCards();
    driver.finishAnimations();
  }

  // The same gesture through real mouse events, at 0.3 of the width and so well beyond the 0.06
  // that was enough above.
  dragCard({0, -0.3 * width});
  EXPECT_TRUE(pager->isShowingProfile()) << "a mouse drag upwards opens the card";
  EXPECT_EQ(pager->title(), "Profile");
  EXPECT_DOUBLE_EQ(pager->pageControl().alpha(), 0);
  EXPECT_FALSE(pager->pager().isScrollEnabled()) << "a full page does not page";
  const auto close = pager->navigationItem().leftBarButtonItem();
  ASSERT_TRUE(close);
  EXPECT_TRUE(pager->navigationItem().hidesBackButton());

  close->trigger();
  driver.finishAnimations();
  EXPECT_FALSE(pager->isShowingProfile());
  EXPECT_EQ(pager->title(), "Suggested Artists");
  EXPECT_TRUE(pager->pager().isScrollEnabled());
  EXPECT_FALSE(pager->navigationItem().hidesBackButton());
}

TEST_F(SuggestedPagerTest, ASidewaysDragPagesAndATapEnlargesTheCard) {
  const double width = pager->view().bounds().width();
  // On a 375-point width this is 150 points sideways and 30 up. The 30 points are 0.08 of the
  // width, enough to open the card in a vertical drag, so the card staying small shows that the
  // direction decided and not the height reached.
  dragCard({-0.4 * width, -30});
  EXPECT_EQ(pager->currentPage(), 1) << "the drift sideways left the drag to the pager";
  EXPECT_TRUE(pager->centredCard()->isCard()) << "and the card was never resized";
  EXPECT_EQ(pager->pageControl().currentPage(), 1);
  EXPECT_DOUBLE_EQ(pager->pager().contentOffset().x(), width);

  ASSERT_TRUE(driver.tap(*pager->centredCard()));
  driver.finishAnimations();
  EXPECT_TRUE(pager->isShowingProfile());
}

}  // namespace
}  // namespace sonbrixtest
