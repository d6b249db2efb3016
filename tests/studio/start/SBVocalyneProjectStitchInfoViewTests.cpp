/*
 * Checks the promotional sheet over the start menu and the tip bubble, partly by the pixels of a
 * screenshot and partly by the state of the views. The menu is shown with a scripted movie player
 * supplied by a hook, and showSheet() then brings the sheet up. From there the place of a tap
 * decides: inside the movie it pauses or resumes, on the button it finishes, elsewhere it cancels,
 * and the delegate hears which. The start menu's own response is to put its bar items back and, on
 * a finish, to open the store page.
 */
#include "platform/ui/controllers/StoreProductViewController.h"
#include "platform/ui/render/Renderer.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/start/SBVocalyneProjectMenuController.h"
#include "studio/start/SBVocalyneProjectStitchInfoView.h"
#include "studio/start/SBVocalyneProjectStitchInfoViewDelegate.h"
#include "studio/start/SBVocalyneProjectView.h"
#include "tests/studio/start/StartScreenTestSupport.h"

#include <QFileInfo>

using namespace platform::ui;

namespace {

// Whether two colours are the same to the eye, channel by channel.
bool near(const QColor& a, const QColor& b, int tolerance = 6) {
  // The limit is inclusive: with the default of 6, channel values 100 and 106 match while 100 and
  // 107 do not. Alpha is not compared.
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// The share of the pixels of `area` that satisfy `test`.
double share(const QImage& image, const QRectF& area, const std::function<bool(const QColor&)>& test) {
  int hits = 0, total = 0;
  // The area is widened to whole pixels and then cut to the image, so no pixel outside the image
  // is read.
  const QRect pixels = area.toAlignedRect().intersected(image.rect());
  for (int y = pixels.top(); y <= pixels.bottom(); ++y)
    for (int x = pixels.left(); x <= pixels.right(); ++x, ++total) hits += test(image.pixelColor(x, y)) ? 1 : 0;
  // An area with no pixels in the image gives 0 instead of a division by zero.
  return total ? double(hits) / total : 0;
}

// The limits leave a gap between dark and white: a mid grey of 128 is neither, so the two shares
// need not add up to 1.
bool dark(const QColor& c) { return c.red() < 40 && c.green() < 40 && c.blue() < 40; }
bool white(const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; }

struct DelegateRecord : SBVocalyneProjectStitchInfoViewDelegate {
  // The calls are kept in order, so closing twice would show as an extra entry.
  QStringList heard;
  void sbVocalyneProjectStitchInfoViewDidFinish(SBVocalyneProjectStitchInfoView&) override { heard << "finish"; }
  void sbVocalyneProjectStitchInfoViewDidCancel(SBVocalyneProjectStitchInfoView&) override { heard << "cancel"; }
};

class StitchInfoViewTest : public starttest::StartScreenTest {
 protected:
  std::vector<std::shared_ptr<starttest::ScriptedPlayer>> players;
  std::shared_ptr<SBVocalyneProjectMenuController> menu;
  QList<QUrl> opened;

  void SetUp() override {
    StartScreenTest::SetUp();
    SBVocalyneProjectMenuController::resetAppAdCheck();
    hooks.moviePlayerView = [this] {
      // The players are kept as they are made, so the last one is the newest and the size tells
      // how many were asked for.
      players.push_back(std::make_shared<starttest::ScriptedPlayer>());
      return players.back();
    };
    SBHostServices::install(hooks);
    Application::shared().setOpenableSchemes({"lentrix", "blendora"});  // no promotion card in the way
    Application::shared().setURLOpener([this](const QUrl& url) {
      opened << url;
      return true;
    });
    menu = SBVocalyneProjectMenuController::create();
    show(menu);
  }

  SBVocalyneProjectView& card() { return menu->projectView(); }
  SBVocalyneProjectStitchInfoView& sheet() { return card().projectInfoView(); }

  // Shows the sheet the way the editor does.
  void showSheet(bool editorMode = true) {
    // The text depends on the mode and the label's height on the text, so they are set in that
    // order. The player is set up once the sheet is laid out and visible, and a second layout pass
    // follows it.
    sheet().setShowTextMode(false);
    sheet().setShowEditorPopupMode(editorMode);
    sheet().setupTextToDisplay();
    sheet().computeHeightConstraintForInfoLabel();
    window->layoutIfNeeded();
    sheet().setHidden(false);
    sheet().setupVideoPlayer();
    window->layoutIfNeeded();
    driver.finishAnimations();
  }
  // Screenshots are sampled and taps are placed in window coordinates, so a view's bounds have to
  // be converted first.
  QRectF inWindow(const View& view) const { return view.convertRect(view.bounds(), window.get()); }
};

TEST_F(StitchInfoViewTest, TheSheetDimsTheScreenAndShowsItsPanel) {
  showSheet();
  const QImage shot = driver.screenshot();
  const QRectF panel = inWindow(sheet().overlayView());
  const QRectF movie = inWindow(sheet().containerVideoView());
  EXPECT_TRUE(dark(shot.pixelColor(4, int(panel.center().y())))) << "dimmed outside the panel";
  // This pixel lies on the panel's left edge, where the border meets the dimmed surroundings, so
  // the tolerance is 30 and not the default 6.
  EXPECT_TRUE(near(shot.pixelColor(int(panel.left()), int(panel.center().y())), sbAppBlueColor(), 30))
      << "the panel's blue border";
  EXPECT_TRUE(
      near(shot.pixelColor(inWindow(sheet().doneButton()).topLeft().toPoint() + QPoint(6, 6)), sbAppBlueColor()));
  // Letters cover a small part of their rectangle, so 1 or 2 percent of white pixels is enough to
  // show that text was drawn.
  EXPECT_GT(share(shot, inWindow(sheet().doneButton()), white), 0.02) << "the button's title";
  EXPECT_GT(share(shot, inWindow(sheet().stitchTitleLabel()), white), 0.02) << "the app's name";
  EXPECT_GT(share(shot, inWindow(sheet().stitchInfoLabel()), white), 0.01) << "the pitch";
  // The player has not been reported ready at this point, so a mostly dark area would mean that
  // nothing stands in for the movie.
  EXPECT_LT(share(shot, movie, dark), 0.7) << "the still picture shows while the movie has not loaded";
  EXPECT_NEAR(panel.height(), sheet().totalHeight(), 0.5);

  EXPECT_EQ(sheet().doneButton().currentTitle(), "Download Now!");
  EXPECT_EQ(sheet().stitchInfoLabel().attributedText().string(), "Love Vocalyne? Check out our video editor Quadlume");
  // The mode reaches the label through setupTextToDisplay(), which is therefore called again after
  // the change.
  sheet().setShowEditorPopupMode(false);
  sheet().setupTextToDisplay();
  EXPECT_EQ(sheet().stitchInfoLabel().attributedText().string(),
            "Create multi-collage slideshows with transitions! Use animated text to complete your story");
}

TEST_F(StitchInfoViewTest, TapsPlayPauseInsideTheMovieAndCloseElsewhereTellingTheDelegateHow) {
  DelegateRecord delegate;
  sheet().setStitchInfoDelegate(&delegate);
  showSheet();
  ASSERT_EQ(players.size(), 1u);
  // `players` shares ownership of the player, so this reference stays good after the sheet lets go
  // of it and after a later showing adds another.
  starttest::ScriptedPlayer& player = *players.back();
  EXPECT_EQ(QFileInfo(player.movie.toLocalFile()).fileName(), "QLMGridnText.mov");
  // The test sends the ready call itself; the sheet must answer by starting the movie, muted and
  // fully opaque.
  player.delegate->playerReady();
  EXPECT_TRUE(player.playing);
  EXPECT_EQ(player.volume, 0);
  EXPECT_EQ(player.alpha(), 1);

  driver.tapAt(inWindow(sheet().containerVideoView()).center());
  EXPECT_FALSE(player.playing) << "a tap in the movie pauses it";
  driver.tapAt(inWindow(sheet().containerVideoView()).center() + QPointF(0, 10));
  EXPECT_TRUE(player.playing) << "and the next resumes it";
  EXPECT_TRUE(delegate.heard.isEmpty());

  // The title is inside the panel but outside the movie, so this shows that a tap need not hit the
  // dimmed area to close the sheet.
  driver.tapAt(inWindow(sheet().stitchTitleLabel()).center());
  driver.finishAnimations();
  EXPECT_EQ(delegate.heard, QStringList{"cancel"});
  EXPECT_TRUE(sheet().isHidden());
  // The alpha must be back at 1 although the sheet is hidden, or the next showing could not be
  // seen.
  EXPECT_EQ(sheet().alpha(), 1) << "ready to be shown again";
  EXPECT_FALSE(sheet().movieView());
  EXPECT_FALSE(player.playing);
  EXPECT_FALSE(player.superview()) << "the movie is let go";

  showSheet();
  // The sheet has a tap recogniser of its own. If a tap on the button reached that as well,
  // "cancel" would be heard a second time.
  ASSERT_TRUE(driver.tap(sheet().doneButton()));
  driver.finishAnimations();
  EXPECT_EQ(delegate.heard, (QStringList{"cancel", "finish"})) << "the button closes once, as a finish";
  EXPECT_EQ(sheet().gestureRecognizers().size(), 1u) << "shown twice, one tap recogniser";

  sheet().setStitchInfoDelegate(nullptr);
  showSheet();
  driver.tapAt({4, 200});
  driver.finishAnimations();
  EXPECT_TRUE(sheet().isHidden()) << "without a delegate it simply closes";
}

// The sheet's button opens the collage app's store page inside the program, not a link
// the desktop has no store app to open.
TEST_F(StitchInfoViewTest, TheStartMenuOpensTheStorePageOnFinish) {
  auto barItems = [this] {
    return std::pair{menu->navigationItem().leftBarButtonItem(), menu->navigationItem().rightBarButtonItem()};
  };
  const auto expected = std::pair{menu->leftCancelBarButtonItem(), menu->rightBarButtonSettingsItem()};
  // The items are taken off first, so the check after closing shows that they were put back and
  // not merely left alone.
  menu->navigationItem().setLeftBarButtonItem(nullptr);
  menu->navigationItem().setRightBarButtonItem(nullptr);
  showSheet();
  driver.tapAt({4, 200});
  driver.finishAnimations();
  EXPECT_EQ(barItems(), expected) << "a cancel puts the bar items back";
  EXPECT_FALSE(menu->presentedViewController());

  menu->navigationItem().setLeftBarButtonItem(nullptr);
  showSheet();
  driver.tap(sheet().doneButton());
  driver.finishAnimations();
  EXPECT_EQ(barItems(), expected);
  auto* store = dynamic_cast<StoreProductViewController*>(navigation->presentedViewController());
  // The cast gives null when nothing is presented as well as when another kind of screen is, so
  // this covers both.
  ASSERT_TRUE(store) << "the store page, not an alert";
  EXPECT_EQ(store->itemIdentifier(), "1000000001");
  EXPECT_TRUE(opened.isEmpty()) << "no link handed to the desktop";
  // One event over both closings means that the finish reported it and the cancel did not.
  EXPECT_EQ(events("ReferralQLMQShowAppStore").size(), 1u);
}

TEST_F(StitchInfoViewTest, ATipPointsAtItsRectangleUntilTappedAwayOrTheMenuLeaves) {
  // The target is handed over in the card's coordinates, while the checks below work in the
  // window's.
  const QRectF target = card().createButton().convertRect(card().createButton().bounds(), &card());
  card().showTipWithMessage("Tap here to start", target, PopTipView::Direction::Up);
  driver.finishAnimations();
  PopTipView* tip = card().popTip();
  ASSERT_TRUE(tip);
  const QRectF bubble = tip->convertRect(tip->bubbleRect(), window.get());
  const QRectF button = inWindow(card().createButton());
  QImage shot = driver.screenshot();
  EXPECT_LE(bubble.bottom(), button.top()) << "above the button";
  EXPECT_LE(bubble.width(), 200);
  EXPECT_GT(share(shot, bubble, [](const QColor& c) { return near(c, sbAppBlueColor()); }), 0.5);
  EXPECT_GT(share(shot, bubble, white), 0.02) << "the message";
  // Three pixels above the button, the arrow is expected at the button's centre. The next check
  // finds no blue at the same height near the bubble's left end, which tells the arrow from the
  // bubble's body.
  EXPECT_TRUE(near(shot.pixelColor(int(button.center().x()), int(button.top()) - 3), sbAppBlueColor(), 30))
      << "the arrow reaches down to the button";
  EXPECT_FALSE(near(shot.pixelColor(int(bubble.left()) + 2, int(button.top()) - 3), sbAppBlueColor(), 30))
      << "beside the arrow the card shows through";

  card().showTipWithMessage("Another", target, PopTipView::Direction::Down);
  EXPECT_EQ(card().popTip(), tip) << "a second request is ignored while a tip shows";
  EXPECT_EQ(tip->text(), "Tap here to start");

  // Do not use `tip` after this tap, since the card no longer has it. `bubble` is a plain
  // rectangle and can still be sampled, to see the blue share fall from over 0.5 to under 0.2.
  driver.tapAt(bubble.center());
  EXPECT_FALSE(card().popTip()) << "a tap on the tip takes it away";
  shot = driver.screenshot();
  EXPECT_LT(share(shot, bubble, [](const QColor& c) { return near(c, sbAppBlueColor()); }), 0.2);

  card().showTipWithMessage("Again", target, PopTipView::Direction::Up);
  ASSERT_TRUE(card().popTip());
  // A weak pointer keeps the test from holding the tip alive. The last check accepts a tip that is
  // destroyed or one that is merely out of its superview.
  std::weak_ptr<View> shown = card().popTip()->shared_from_this();
  navigation->pushViewController(std::make_shared<SBViewController>(), false);
  EXPECT_FALSE(card().popTip()) << "the menu takes its tip away when it leaves";
  EXPECT_FALSE(shown.lock() && shown.lock()->superview());
}

}  // namespace
