/*
 * Pins down how the clip video view places a video inside its cell and how it serves pictures to a
 * trimmer. Placement tests call the view directly and read back the mask centre, rotation and
 * layer frames. Gesture tests put the same set-up in a window, send touches through it, and move
 * time by hand through the clock given to the view. Thumbnail tests write a real video and let the
 * run loop turn until the picture has been decoded and cached.
 */
#include "studio/preview/SBVocalyneClipVideoPlayerView.h"

#include "platform/media/Asset.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBAppImageCacheTable.h"
#include "studio/preview/SBThumbnailCell.h"
#include "tests/studio/preview/ThumbnailCells.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/VideoFixtures.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

constexpr double quarter = std::numbers::pi / 2;

class ClipPlacementTest : public ::testing::Test {
 protected:
  // A 100 × 100 cell showing a 200 × 100 video, filled: 200 × 100, centred.
  void SetUp() override {
    view = std::make_shared<SBVocalyneClipVideoPlayerView>(QRectF(0, 0, 100, 100));
    // Placement needs only sizes, so no asset is given. At 200 × 100 the height just fills the
    // cell and 50 points of width are hidden on each side, the slack the tests below count with.
    view->setupVideoLayerWithClipAsset(nullptr, nullptr, QSizeF(200, 100));
    view->setOriginalImageSize(QSizeF(200, 100));
  }
  QRectF videoFrame() const { return view->videoLayer()->frame(); }
  QRectF cell() const { return view->videoContentLayer()->bounds(); }

  std::shared_ptr<SBVocalyneClipVideoPlayerView> view;
};

TEST_F(ClipPlacementTest, FourQuarterTurnsComeBackToZeroAndAFlipMirrorsTheTurn) {
  for (int i = 0; i < 4; ++i) view->rotateMaskingLayerByAngle(quarter);
  // Compared exactly, without a tolerance: 360 degrees has to be stored as 0 itself, not as a tiny
  // remainder of four added fractions of π.
  EXPECT_EQ(view->maskRotation(), 0.0);
  EXPECT_TRUE(view->isScaleToFill());

  view->setFlipHorizontal(true);
  view->rotateMaskingLayerByAngle(quarter);
  EXPECT_NEAR(view->maskRotation(), 3 * quarter, 1e-12) << "one flip turns the other way: 2π − a";
  view->setFlipVertical(true);
  // Starts from the 270 degrees left by the previous turn, so a turn as asked gives 270 + 90 =
  // 360, stored as 0.
  view->rotateMaskingLayerByAngle(quarter);
  EXPECT_NEAR(view->maskRotation(), 0.0, 1e-12) << "two flips turn as asked";
}

TEST_F(ClipPlacementTest, FlippingTwiceRestoresTheContentLayer) {
  const QTransform before = view->videoContentLayer()->transform();
  view->setFlipHorizontal(true);
  // A horizontal flip shows as a negated x scale. The setter takes a state rather than toggling,
  // so calling it again with true must not negate the scale back.
  EXPECT_EQ(view->videoContentLayer()->transform().m11(), -before.m11());
  view->setFlipHorizontal(true);
  EXPECT_TRUE(view->flipHorizontal()) << "the same value again changes nothing";
  view->setFlipHorizontal(false);
  EXPECT_EQ(view->videoContentLayer()->transform(), before);
}

TEST_F(ClipPlacementTest, RotationsAreStoredInWholeDegrees) {
  struct Case {
    double degrees, stored;
  };
  // Angles wrap into one turn and then lose their fraction instead of being rounded: 359.6 gives
  // 359 and 10.4 gives 10. Just below a full turn the result is 0, for 359.8 as for -0.2, which is
  // the same angle.
  for (const Case c :
       {Case{-90, 270}, Case{450, 90}, Case{359.6, 359}, Case{359.8, 0}, Case{10.4, 10}, Case{-0.2, 0}, Case{720, 0}}) {
    EXPECT_NEAR(
        SBVocalyneClipVideoPlayerView::normalizedRotation(c.degrees * std::numbers::pi / 180) * 180 / std::numbers::pi,
        c.stored, 1e-9)
        << c.degrees;
  }
}

TEST_F(ClipPlacementTest, ZoomKeepsTheCellCoveredAndMinimumRatioJustCoversIt) {
  EXPECT_NEAR(view->getMininumRatioValue(), 1.0, 1e-9);
  // The ratio multiplies the filled size of 200 × 100, giving 300 × 150.
  view->zoomValueChange(1.5);
  EXPECT_NEAR(videoFrame().height(), 150, 1e-9);
  EXPECT_NEAR(videoFrame().width(), 300, 1e-9);
  EXPECT_NEAR(view->ratioValue(), 1.5, 1e-9);
  view->moveLayerByOffset(QSizeF(90, 0));  // 300 wide: 100 of slack each side
  // At ratio 1 the width is 200 again with only 50 of slack, less than the 90 the video was moved,
  // so keeping its offset would leave a gap. The zoom therefore has to shift the centre as well as
  // the size.
  view->zoomValueChange(view->getMininumRatioValue());
  EXPECT_TRUE(view->isScaleToFill()) << "zooming back pulls the video over the gap";
  EXPECT_NEAR(videoFrame().height(), cell().height(), 1e-9);

  // Half size is 100 × 50: the width still covers the cell exactly, the height no longer can.
  view->zoomValueChange(0.5);
  EXPECT_NEAR(view->maskCenter().y(), cell().center().y(), 1e-9) << "too small to cover: centred on that axis";
}

TEST_F(ClipPlacementTest, AMoveThatWouldUncoverAnAxisIsDroppedOnThatAxisOnly) {
  // 200 wide in a 100 cell: 50 of slack each side; the height exactly covers.
  view->moveLayerByOffset(QSizeF(30, 20));
  // The 30 across fits into the slack of 50 and moves the centre from 50 to 80; the 20 down has no
  // slack and is lost.
  EXPECT_EQ(view->maskCenter(), QPointF(80, 50));
  // Only 20 of slack remain on this side. The step is dropped whole, not cut down to 20, so the
  // centre stays at 80 instead of going to 100.
  view->moveLayerByOffset(QSizeF(30, 0));
  EXPECT_EQ(view->maskCenter(), QPointF(80, 50)) << "a further 30 would uncover the left edge";
  EXPECT_EQ(view->accessibilityValue(), QStringLiteral("Center X: 80, Center Y: 50"));
}

TEST_F(ClipPlacementTest, ThumbnailKeysUseTheNearestWholeSecond) {
  EXPECT_EQ(SBVocalyneClipVideoPlayerView::thumbnailKey("clip", 12.4), QStringLiteral("clip12.png"));
  EXPECT_EQ(SBVocalyneClipVideoPlayerView::thumbnailKey("clip", 11.6), QStringLiteral("clip12.png"));
}

// The view in a window, touched through the window as a finger would.
class ClipPlacementGestureTest : public ClipPlacementTest {
 protected:
  // Counts the delegate calls, which lets a test tell a touch from a drag and a finished drag from
  // a cancelled one.
  struct Reposition : SBVocalyneClipVideoPlayerViewEditingDelegate {
    int starts = 0;
    int ends = 0;
    void sbClipVideoViewDidFinishStartCenterReposition(SBVocalyneClipVideoPlayerView&) override { ++starts; }
    void sbClipVideoViewDidFinishCenterReposition(SBVocalyneClipVideoPlayerView&) override { ++ends; }
  };

  // Replaces the base set-up instead of extending it. The view sits at (50, 50) in the window,
  // while maskCenter() is measured inside the cell and so still starts at (50, 50) for a centred
  // video. A test may call this again for a fresh view in the same window, after removing the old
  // one.
  void SetUp() override {
    view = std::make_shared<SBVocalyneClipVideoPlayerView>(QRectF(50, 50, 100, 100));
    window->addSubview(view);
    window->makeKeyAndVisible();
    view->setupVideoLayerWithClipAsset(nullptr, nullptr, QSizeF(200, 100));
    view->setOriginalImageSize(QSizeF(200, 100));
    view->setEditingDelegate(delegate);
    // Time stands still unless a test changes now, so a slow machine cannot make the view see a
    // stall.
    view->setClock([this] { return now; });
  }

  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  // Built from *window, so it must stay declared after it.
  platform::ui::TestDriver driver{*window};
  std::shared_ptr<Reposition> delegate = std::make_shared<Reposition>();
  double now = 100;
};

TEST_F(ClipPlacementGestureTest, ADragStartsPastTenPointsAndMovesOnlyAlongAxesThatStayCovered) {
  ASSERT_TRUE(driver.swipe(*view, QPointF(8, 0)));
  EXPECT_EQ(delegate->starts, 0) << "8 points is a touch, not a drag";
  EXPECT_EQ(view->maskCenter(), QPointF(50, 50));

  // Steps of (5, 2): the drag starts at the second; six more steps move it 30 across. The
  // video is exactly as tall as the cell, so the vertical part is dropped.
  ASSERT_TRUE(driver.swipe(*view, QPointF(40, 16), 8));
  EXPECT_EQ(delegate->starts, 1);
  EXPECT_EQ(delegate->ends, 1);
  EXPECT_EQ(view->maskCenter(), QPointF(80, 50));
  // The layer itself has to follow the mask centre, not just the number the view reports.
  EXPECT_EQ(view->videoLayer()->position(), QPointF(80, 50));
  EXPECT_FALSE(view->isDragging());

  view->setCanEdit(false);
  ASSERT_TRUE(driver.swipe(*view, QPointF(-40, 0), 8));
  EXPECT_EQ(view->maskCenter(), QPointF(80, 50)) << "a view that may not be edited ignores touches";
}

TEST_F(ClipPlacementGestureTest, AMoveAfterAStallIsSkipped) {
  auto& w = *window;
  const QPointF start = view->frame().center();
  w.sendTouch(platform::ui::Window::TouchPhase::Began, start);
  // Eleven points are past the threshold of ten and start the drag without moving the video; this
  // location becomes the one later moves are measured from.
  w.sendTouch(platform::ui::Window::TouchPhase::Moved, start + QPointF(11, 0));
  ASSERT_TRUE(view->isDragging());
  now += 0.6;
  w.sendTouch(platform::ui::Window::TouchPhase::Moved, start + QPointF(31, 0));
  EXPECT_EQ(view->maskCenter(), QPointF(50, 50)) << "more than half a second since the last event";
  // The skipped event renews the time but not the location. Had the time been left, this event
  // would be skipped too; had the location been taken, the move would be 41 − 31 = 10 and not 41 −
  // 11 = 30.
  w.sendTouch(platform::ui::Window::TouchPhase::Moved, start + QPointF(41, 0));
  EXPECT_EQ(view->maskCenter(), QPointF(80, 50)) << "the next one moves from the last location handled";
  w.sendTouch(platform::ui::Window::TouchPhase::Cancelled, start + QPointF(41, 0));
  EXPECT_EQ(delegate->ends, 0) << "a cancelled drag tells nothing";
}

TEST_F(ClipPlacementGestureTest, TwoFingersTurnInWholeDegreesAndOneFlipTurnsTheOtherWay) {
  struct Case {
    bool flip;
    double turn, stored;  // degrees
  };
  for (const Case c : {Case{false, 90, 90}, Case{false, 30.7, 30}, Case{true, 90, 270}}) {
    // SetUp() adds another view at the same place in the same window, so the old one has to go
    // first or two views would lie under the fingers.
    view->removeFromSuperview();
    SetUp();
    view->setFlipHorizontal(c.flip);
    // A scale of 1.0 leaves the turn as the only change asked for.
    ASSERT_TRUE(driver.pinch(*view, 1.0, c.turn * std::numbers::pi / 180));
    EXPECT_NEAR(view->maskRotation() * 180 / std::numbers::pi, c.stored, 1e-9) << c.turn << " flip " << c.flip;
    EXPECT_TRUE(view->isScaleToFill()) << c.turn;
  }
}

class ClipPlacementThumbnailTest : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override {
    // One colour per second: red, green, blue.
    const QString path = home.path() + "/guide.mov";
    // Ten frames of each colour at ten frames a second, so the colour of a decoded picture tells
    // which second it came from.
    testsupport::VideoSpec spec{.size = {64, 32}, .frameColours = {}, .framesPerSecond = 10};
    for (const QColor colour : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)})
      spec.frameColours << QList<QColor>(10, colour);
    testsupport::writeVideoFile(path, spec);
    view->setupVideoLayerWithClipAsset(nullptr, platform::media::Asset::open(path, nullptr), QSizeF(64, 32));
    view->setSelectedClipID("guide");
  }
  static QColor colourOf(const platform::image::Image& image) {
    const QImage bitmap = image.uprightBitmap();
    return bitmap.pixelColor(bitmap.width() * 3 / 4, bitmap.height() * 3 / 4);  // clear of the white marker
  }

  std::shared_ptr<SBVocalyneClipVideoPlayerView> view =
      std::make_shared<SBVocalyneClipVideoPlayerView>(QRectF(0, 0, 100, 100));
};

TEST_F(ClipPlacementThumbnailTest, PicturesOfTheNearestSecondAreDecodedOnceAndCached) {
  auto cell = std::make_shared<previewtest::ThumbnailCell>(1);
  view->sbVideoTrimSelectionControlDidRequestImageWithSize({}, cell, 1.4);
  EXPECT_TRUE(cell->top.isNull()) << "nothing cached yet";
  // Decoding ends on a later turn of the run loop; the request itself returns before there is a
  // picture.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !cell->top.isNull(); }));
  // Encoding shifts colours slightly, hence a tolerance instead of equality.
  EXPECT_TRUE(testsupport::closeTo(colourOf(cell->top), Qt::green, 12)) << colourOf(cell->top).name().toStdString();
  EXPECT_EQ(cell->top.bitmap().size(), QSize(64, 32)) << "never larger than the source";

  SBAppImageCacheTable cache(SBVocalyneClipVideoPlayerView::thumbnailCacheName, 600, 604800);
  // The cell can have its picture before the cache entry exists, so the entry is awaited on its
  // own before the second request relies on it.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return cache.hasDataForURL("guide1.png"); }));
  auto again = std::make_shared<previewtest::ThumbnailCell>(1);
  view->sbVideoTrimSelectionControlDidRequestImageWithSize({}, again, 0.6);
  ASSERT_FALSE(again->top.isNull()) << "0.6 s shares the key of second 1 and comes from the cache at once";
  EXPECT_TRUE(testsupport::closeTo(colourOf(again->top), Qt::green, 12));
}

TEST_F(ClipPlacementThumbnailTest, ALatePictureForAReusedCellIsCachedButNotShown) {
  auto cell = std::make_shared<previewtest::ThumbnailCell>(2);
  view->sbVideoTrimSelectionControlDidRequestImageWithSize({}, cell, 2.0);
  // The view has to ask the cell again when the picture arrives: the cell now says 5, the picture
  // belongs to 2.
  cell->second = 5;  // reused before the picture came
  SBAppImageCacheTable cache(SBVocalyneClipVideoPlayerView::thumbnailCacheName, 600, 604800);
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return cache.hasDataForURL("guide2.png"); }));
  // Gives a wrong late delivery time to happen; checking at once could pass too early.
  testsupport::runLoopFor(0.05);
  EXPECT_TRUE(cell->top.isNull());
  auto fresh = std::make_shared<previewtest::ThumbnailCell>(2);
  view->sbVideoTrimSelectionControlDidRequestImageWithSize({}, fresh, 2.0);
  ASSERT_FALSE(fresh->top.isNull());
  EXPECT_TRUE(testsupport::closeTo(colourOf(fresh->top), Qt::blue, 12));
}

}  // namespace
