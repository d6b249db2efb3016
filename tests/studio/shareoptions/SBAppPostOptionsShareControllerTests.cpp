/*
 * Drives the real share grid in the editor's window and checks what a tap, a change of mode or a
 * close sets off. Each test opens the grid from the editor without an account, and those on
 * collaborations and network shares then switch it to the signed-in set-up. Taps go straight to
 * the grid's selection handler, and animations are run to their end so that the next check sees
 * settled screens. Outcomes are read from the navigation stack, the presented controllers, the
 * settings and the recorded analytics events.
 */
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/Label.h"
#include "studio/common/QXDevice.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/share/SBAppShareConnect.h"
#include "studio/shareoptions/SBAppShareCell.h"
#include "studio/shareoptions/SBShareDestinations.h"
#include "tests/studio/shareoptions/ShareOptionsTestSupport.h"

using namespace shareoptionstest;
using namespace platform::ui;

namespace {

class SBAppPostOptionsShareControllerDispatchTest : public ShareOptionsTest {
 protected:
  // Scrolls the item into view and lays the window out first, so that its cell is there to be
  // asked for. The result is null for a type the grid does not list, and the tests dereference it
  // at once, so they may only name types on offer in the current mode.
  SBAppShareCell* tileOf(int64_t shareType) {
    const auto& types = grid->shareTypeArray();
    const auto found = std::find(types.begin(), types.end(), shareType);
    if (found == types.end()) return nullptr;
    const IndexPath path{0, int(found - types.begin())};
    grid->optionCollectionView().scrollToItem(path, CollectionView::ScrollPosition::Centre, false);
    window->layoutIfNeeded();
    return dynamic_cast<SBAppShareCell*>(grid->optionCollectionView().cellForItem(path));
  }
  // A missing type fails the test, but ASSERT_NE leaves only this helper: the calling test goes on
  // without the tap.
  void tapTile(int64_t shareType) {
    const auto& types = grid->shareTypeArray();
    const auto found = std::find(types.begin(), types.end(), shareType);
    ASSERT_NE(found, types.end());
    grid->didSelectItem(grid->optionCollectionView(), {0, int(found - types.begin())});
    driver.finishAnimations();
  }
};

TEST_F(SBAppPostOptionsShareControllerDispatchTest,
       TheEditorOpensTheGridWithoutAnAccountAndItsServiceTileAsksToSignIn) {
  openGrid();
  EXPECT_TRUE(grid->handleNonSignedInShare());
  EXPECT_FALSE(grid->linkMode()) << "without a post there is no link to share";
  window->layoutIfNeeded();
  // destinations() lists eleven types for a user without an account; leaving out SMS makes ten.
  EXPECT_EQ(grid->optionCollectionView().numberOfItems(0), 10) << "no text messages on a desktop";
  EXPECT_EQ(std::count(grid->shareTypeArray().begin(), grid->shareTypeArray().end(), SBShareDestinations::SMS), 0);
  EXPECT_EQ(tileOf(SBShareDestinations::CameraRoll)->optionLabel().displayedText(), QStringLiteral("CAMERA\nROLL"));
  EXPECT_EQ(tileOf(SBShareDestinations::Messenger)->accessibilityLabel(), QStringLiteral("FACEBOOK MESSENGER"));

  tapTile(SBShareDestinations::Sonbrix);
  editortest::LoginWithShareStandIn* login = nullptr;
  // The sign-in follows the closing of the grid, so it is polled for up to ten seconds instead of
  // being looked for once. waitFor() finishes the pending animations on each round.
  ASSERT_TRUE(waitFor(
      [&] {
        login = dynamic_cast<editortest::LoginWithShareStandIn*>(window->topPresentedViewController());
        return login != nullptr;
      },
      10))
      << "the editor's own sign-in, the one that offers Skip & Save";
  EXPECT_NE(navigation->topViewController(), grid.get()) << "the grid closed first";
  // The delegate tells this sign-in from the grid's own: the editor here, the grid in the next
  // test. The cast to the delegate base gives both sides one pointer type to compare.
  EXPECT_EQ(login->delegate.lock().get(), static_cast<SBAppLoginWithShareControllerDelegate*>(editorController.get()));
  EXPECT_EQ(postScreen->began, 0);
  EXPECT_TRUE(events(QStringLiteral("ShareRenderOption")).empty()) << "nothing is rendered";
}

TEST_F(SBAppPostOptionsShareControllerDispatchTest, AScreenThatOpensNoSignInOfItsOwnGetsTheGridsSignIn) {
  openGrid();
  // PostScreenStandIn overrides only the two rendering calls and the upload, so the grid has to
  // present the sign-in itself and receive its outcome.
  grid->setShareDelegate(postScreen);
  tapTile(SBShareDestinations::Sonbrix);
  auto* login = dynamic_cast<editortest::LoginWithShareStandIn*>(presentedOverGrid());
  ASSERT_TRUE(login);
  EXPECT_EQ(login->delegate.lock().get(), static_cast<SBAppLoginWithShareControllerDelegate*>(grid.get()));
}

TEST_F(SBAppPostOptionsShareControllerDispatchTest, The1080pBadgeShowsForA1080pProjectOnADeviceWithTheMemory) {
  openGrid();
  makeProject1080p(2);
  // Checked first, so that a badge hidden below comes from the memory or the tile and not from the
  // project.
  ASSERT_TRUE(project->canOutput1080p());
  // The limit is exclusive, so 1900 hides the badge and 1901 shows it. The tiles are reloaded
  // after each change of memory, and Instagram stays without a badge in both rounds.
  for (const auto& [memory, badge] : std::vector<std::pair<qint64, bool>>{{1900, false}, {1901, true}}) {
    QXDevice::deviceSingleton().setPhysicalMem(memory);
    grid->optionCollectionView().reloadData();
    EXPECT_EQ(!tileOf(SBShareDestinations::CameraRoll)->tenEightyBadge().isHidden(), badge) << memory;
    EXPECT_EQ(!tileOf(SBShareDestinations::YouTube)->tenEightyBadge().isHidden(), badge) << memory;
    EXPECT_TRUE(tileOf(SBShareDestinations::Instagram)->tenEightyBadge().isHidden()) << memory;
  }
  // With the memory, the photo library offers the choice of size and saves nothing yet.
  tapTile(SBShareDestinations::CameraRoll);
  ASSERT_TRUE(shownAlert());
  EXPECT_EQ(shownAlert()->message(), QStringLiteral("MP4 File"));
  // librarySize() reloads the library before counting, so a video saved by the tap itself would
  // show up here.
  EXPECT_EQ(librarySize(), 0u);
}

TEST_F(SBAppPostOptionsShareControllerDispatchTest, SendingACollaborationOffersTheMessagingDestinations) {
  openSignedInGrid();
  const auto shown = [&] {
    window->layoutIfNeeded();
    return grid->optionCollectionView().numberOfItems(0);
  };
  // Fourteen types are listed for a signed-in user with nothing posted and six for sending a
  // collaboration. Without SMS that makes 13 and 5, and going back to mode 1 restores the full
  // list.
  EXPECT_EQ(shown(), 13);
  grid->setShareOptionMode(2);
  EXPECT_EQ(shown(), 5);
  grid->setShareOptionMode(1);
  EXPECT_EQ(shown(), 13);
}

TEST_F(SBAppPostOptionsShareControllerDispatchTest, ClosingAsksForAReviewThenAReferralThenCloses) {
  openGrid();
  auto& settings = SBVocalyneSettings::sharedSettings();
  // The first press takes the count from 2 to 3 and asks for a review, the second from 3 to 4 and
  // asks for a referral, and the third leaves it at 4 and closes the grid. The follow prompt is
  // marked as shown beforehand, so it does not come in between.
  settings.setRateCount(2);
  settings.setDidShowFollowUsOnIG(true);
  grid->didPressDoneButton();
  driver.finishAnimations();
  EXPECT_EQ(settings.rateCount(), 3);
  EXPECT_EQ(events(QStringLiteral("RequestReview")).size(), 1u);
  EXPECT_EQ(navigation->topViewController(), grid.get()) << "the grid stays";

  grid->didPressDoneButton();
  driver.finishAnimations();
  EXPECT_EQ(settings.rateCount(), 4);
  ASSERT_TRUE(shownAlert());
  EXPECT_EQ(shownAlert()->title(), QStringLiteral("Support Us Please!"));
  // Cancel dismisses only the alert; leaving the grid takes another press.
  ASSERT_TRUE(driver.tap(QStringLiteral("Cancel")));
  driver.finishAnimations();
  EXPECT_EQ(navigation->topViewController(), grid.get());

  grid->didPressDoneButton();
  driver.finishAnimations();
  EXPECT_EQ(settings.rateCount(), 4);
  EXPECT_EQ(navigation->topViewController(), editorController.get()) << "back in the editor";
  EXPECT_EQ(events(QStringLiteral("RequestReview")).size(), 1u);
  EXPECT_EQ(events(QStringLiteral("RequestReferFriend")).size(), 1u);
}

TEST_F(SBAppPostOptionsShareControllerDispatchTest, AFinishedNetworkShareIsReportedOnceUnderItsOwnName) {
  openSignedInGrid();
  const std::vector<std::pair<int64_t, QString>> cases{
      {SBShareDestinations::Facebook, "FACEBOOK"},
      {SBShareDestinations::Messenger, "FACEBOOKMESSENGER"},
      {SBShareDestinations::Twitter, "TWITTER"},
  };
  for (const auto& [type, name] : cases) {
    // Clearing the records on each round lets the check demand exactly one event per share. The
    // project count is not reset, so it adds up to three after the loop.
    platform::services::AnalyticsClient::sharedInstance().clearRecords();
    // Calls the grid's completion callback directly, so no network takes part.
    grid->didFinishSharingWithSBShareConnect(SBAppShareConnect::sharedSocialManager(), type);
    driver.finishAnimations();
    const auto reported = events(QStringLiteral("SharedProject"));
    ASSERT_EQ(reported.size(), 1u) << name.toStdString();
    EXPECT_EQ(reported.front().properties.value("Destination"), name);
    EXPECT_EQ(reported.front().properties.value("Success"), QStringLiteral("YES"));
  }
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().sharedProjectCount(), 3u);
}

}  // namespace
