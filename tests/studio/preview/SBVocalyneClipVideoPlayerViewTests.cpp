#include "studio/preview/SBVocalyneClipVideoPlayerView.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

constexpr double quarter = std::numbers::pi / 2;

class ClipPlacementTest : public ::testing::Test {
 protected:
  // A 100 × 100 cell showing a 200 × 100 video, filled: 200 × 100, centred.
  void SetUp() override {
    view = std::make_shared<SBVocalyneClipVideoPlayerView>(QRectF(0, 0, 100, 100));
    view->setupVideoLayerWithClipAsset(nullptr, QSizeF(200, 100));
    view->setOriginalImageSize(QSizeF(200, 100));
  }
  QRectF videoFrame() const { return view->videoLayer()->frame(); }
  QRectF cell() const { return view->videoContentLayer()->bounds(); }

  std::shared_ptr<SBVocalyneClipVideoPlayerView> view;
};

TEST_F(ClipPlacementTest, FourQuarterTurnsComeBackToZeroAndAFlipMirrorsTheTurn) {
  for (int i = 0; i < 4; ++i) view->rotateMaskingLayerByAngle(quarter);
  EXPECT_EQ(view->maskRotation(), 0.0);
  EXPECT_TRUE(view->isScaleToFill());

  view->setFlipHorizontal(true);
  view->rotateMaskingLayerByAngle(quarter);
  EXPECT_NEAR(view->maskRotation(), 3 * quarter, 1e-12) << "one flip turns the other way: 2π − a";
  view->setFlipVertical(true);
  view->rotateMaskingLayerByAngle(quarter);
  EXPECT_NEAR(view->maskRotation(), 0.0, 1e-12) << "two flips turn as asked";
}

TEST_F(ClipPlacementTest, FlippingTwiceRestoresTheContentLayer) {
  const QTransform before = view->videoContentLayer()->transform();
  view->setFlipHorizontal(true);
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
  view->zoomValueChange(1.5);
  EXPECT_NEAR(videoFrame().height(), 150, 1e-9);
  EXPECT_NEAR(videoFrame().width(), 300, 1e-9);
  EXPECT_NEAR(view->ratioValue(), 1.5, 1e-9);
  view->moveLayerByOffset(QSizeF(90, 0));  // 300 wide: 100 of slack each side
  view->zoomValueChange(view->getMininumRatioValue());
  EXPECT_TRUE(view->isScaleToFill()) << "zooming back pulls the video over the gap";
  EXPECT_NEAR(videoFrame().height(), cell().height(), 1e-9);

  view->zoomValueChange(0.5);
  EXPECT_NEAR(view->maskCenter().y(), cell().center().y(), 1e-9) << "too small to cover: centred on that axis";
}

TEST_F(ClipPlacementTest, AMoveThatWouldUncoverAnAxisIsDroppedOnThatAxisOnly) {
  // 200 wide in a 100 cell: 50 of slack each side; the height exactly covers.
  view->moveLayerByOffset(QSizeF(30, 20));
  EXPECT_EQ(view->maskCenter(), QPointF(80, 50));
  view->moveLayerByOffset(QSizeF(30, 0));
  EXPECT_EQ(view->maskCenter(), QPointF(80, 50)) << "a further 30 would uncover the left edge";
  EXPECT_EQ(view->accessibilityValue(), QStringLiteral("Center X: 80, Center Y: 50"));
}

TEST_F(ClipPlacementTest, ThumbnailKeysUseTheNearestWholeSecond) {
  EXPECT_EQ(SBVocalyneClipVideoPlayerView::thumbnailKey("clip", 12.4), QStringLiteral("clip12.png"));
  EXPECT_EQ(SBVocalyneClipVideoPlayerView::thumbnailKey("clip", 11.6), QStringLiteral("clip12.png"));
}

}  // namespace
