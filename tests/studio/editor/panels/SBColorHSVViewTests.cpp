/*
 * Checks a round hue and saturation wheel in two ways: by painting it to a picture and sampling
 * pixels, and by feeding it touches and colours and reading back its values. A recording delegate
 * separates picks made during a drag from those made on release. The wheels here are 180 points
 * wide, so the centre is (90, 90) and the radius 90, and the expected numbers follow from that.
 */
#include "platform/ui/render/Renderer.h"
#include "platform/ui/views/ImageView.h"
#include "studio/editor/panels/SBColorHSVView.h"
#include "tests/support/ImageProbe.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// Moves and releases have separate counters, so a test can tell which of the two callbacks a touch
// caused.
struct RecordingWheelDelegate : SBColorHSVViewDelegate {
  void sbColorHSVViewDidUpdateColorForMove(SBColorHSVView&) override { ++moves; }
  void sbColorHSVViewDidUpdateColor(SBColorHSVView&) override { ++ends; }
  int moves = 0;
  int ends = 0;
};

// The picture is cleared to transparent before painting, so a pixel the wheel leaves alone keeps
// alpha 0. The corner check depends on this.
QImage renderedWheel(SBColorHSVView& wheel) {
  QImage picture(wheel.bounds().size().toSize(), QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  Renderer::render(wheel, painter);
  return picture;
}

TEST(SBColorHSVViewTests, DrawsWhiteCentreRedToTheRightHueCounterClockwiseAndNothingOutsideTheDisc) {
  SBColorHSVView wheel(QRectF(0, 0, 180, 180));
  const QImage picture = renderedWheel(wheel);
  using testsupport::near;
  // The second argument is the tolerance; smoothing and whole-pixel sampling keep the colours from
  // being exact.
  EXPECT_TRUE(near(Qt::white, 12)(picture.pixelColor(90, 90))) << "the centre is unsaturated";
  // Three quarters of the way out: hue 0 to the right, 90 above, 180 to the left.
  EXPECT_TRUE(near(QColor(255, 63, 63), 20)(picture.pixelColor(157, 90)));
  // Hue 90 lies halfway between yellow and green. At saturation 0.75 the lowest channel is 255 *
  // 0.25 = 63 and red is halfway from there to 255, which gives 159.
  EXPECT_TRUE(near(QColor(159, 255, 63), 20)(picture.pixelColor(90, 23)));
  EXPECT_TRUE(near(QColor(63, 255, 255), 20)(picture.pixelColor(23, 90)));
  EXPECT_TRUE(near(QColor(159, 63, 255), 20)(picture.pixelColor(90, 157)));
  // A corner such as (2, 2) is about 124 points from the centre, well beyond the radius of 90.
  for (const QPoint corner : {QPoint(2, 2), QPoint(177, 2), QPoint(2, 177), QPoint(177, 177)}) {
    EXPECT_EQ(picture.pixelColor(corner).alpha(), 0) << corner.x() << "," << corner.y();
  }
}

TEST(SBColorHSVViewTests, ATouchInsideTheDiscPicksAndMovesTheMarkerAndOneOutsideChangesNothing) {
  SBColorHSVView wheel(QRectF(0, 0, 180, 180));
  RecordingWheelDelegate delegate;
  wheel.setColorDelegate(&delegate);

  // The distance is exactly 90, so this also fixes that the rim itself counts as inside.
  wheel.touchesMoved(Touch{QPointF(180, 90)});  // on the disc's edge
  EXPECT_EQ(delegate.moves, 1);
  EXPECT_NEAR(wheel.hueValue(), 0, 1e-9);
  EXPECT_NEAR(wheel.saturationValue(), 1, 1e-9);
  EXPECT_EQ(wheel.currentColor(), QColor::fromRgbF(1, 0, 0, 1));
  EXPECT_EQ(wheel.colorPicker().center(), QPointF(180, 90));
  EXPECT_EQ(wheel.accessibilityValue(), "Red, 255, Green, 0, Blue, 0");

  // Both points are about 120 from the centre. Neither the move nor the release may reach the
  // delegate or shift the marker.
  wheel.touchesMoved(Touch{QPointF(5, 5)});
  wheel.touchesEnded(Touch{QPointF(175, 175)});
  EXPECT_EQ(delegate.moves, 1);
  EXPECT_EQ(delegate.ends, 0);
  EXPECT_EQ(wheel.colorPicker().center(), QPointF(180, 90));

  wheel.touchesEnded(Touch{QPointF(90, 45)});  // halfway up: hue 90, saturation 0.5
  EXPECT_EQ(delegate.ends, 1);
  EXPECT_NEAR(wheel.hueValue(), 90, 1e-9);
  EXPECT_NEAR(wheel.saturationValue(), 0.5, 1e-9);
}

TEST(SBColorHSVViewTests, ShowingAColourPlacesTheMarkerByHueAndSaturationAndDropsTheBrightness) {
  SBColorHSVView wheel(QRectF(0, 0, 180, 180));
  wheel.setCurrentColor(QColor::fromRgbF(0, 0.5, 0, 1));  // a dark green: hue 120, saturation 1
  EXPECT_NEAR(wheel.hueValue(), 120, 0.5);
  EXPECT_EQ(wheel.currentColor(), QColor::fromRgbF(0, 1, 0, 1));
  // Hue 120 at full radius gives x = 90 + 90 * cos 120 = 45 and y = 90 - 90 * sin 120, about 12; y
  // is subtracted because it grows downwards.
  EXPECT_NEAR(wheel.colorPicker().center().x(), 45, 0.5);
  EXPECT_NEAR(wheel.colorPicker().center().y(), 90 - 180 * std::sqrt(3.0) / 4, 0.5);

  wheel.setCurrentColor(QColor::fromRgbF(0.5, 0.5, 0.5, 1));  // a grey sits at the centre
  EXPECT_EQ(wheel.colorPicker().center(), QPointF(90, 90));
  // An invalid colour must leave the marker at the centre too.
  wheel.setCurrentColor(QColor());
  EXPECT_EQ(wheel.colorPicker().center(), QPointF(90, 90));
}

}  // namespace
