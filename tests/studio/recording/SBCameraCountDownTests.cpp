/*
 * Checks the countdown's number and disc, and the green flash that marks a finished recording. The
 * layer is read right after construction, as its sizes follow from its rectangle. The camera test
 * hands a hidden countdown view to the camera, looks at it while the flash is pending, then runs
 * the shared animator to its end and expects the view hidden and red again.
 */
#include "platform/ui/views/Animator.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/ShapeLayer.h"
#include "platform/ui/views/TextLayer.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/recording/SBCameraCountDownLayer.h"
#include "studio/recording/SBCameraCountDownView.h"
#include "studio/recording/SBCameraView.h"
#include "tests/support/CompletionLog.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace {

TEST(SBCameraCountDownLayerTest, TheNumberIsHalfTheLayersWidthAndTheDiscFillsIt) {
  SBCameraCountDownLayer layer(QRectF(0, 0, 200, 200));
  EXPECT_EQ(layer.fontSize(), 100);
  ASSERT_TRUE(layer.textLayer()->string());
  EXPECT_EQ(layer.textLayer()->string()->text, QStringLiteral("4"));
  // A margin of 1 point on each side: 200 - 2 * 1 = 198.
  EXPECT_EQ(layer.circleLayer()->frame(), QRectF(1, 1, 198, 198));
  EXPECT_EQ(layer.circleLayer()->fillColor(), sbAppRedColor());
  EXPECT_EQ(layer.textLayer()->position(), QPointF(100, 100));
  layer.setAttributedStringWithString(QStringLiteral("1"));
  EXPECT_EQ(layer.textLayer()->string()->fillColor, QColor(Qt::white));

  // With no rectangle there is no width to halve, so the font size comes from the fallback
  // constant.
  SBCameraCountDownLayer empty;
  EXPECT_EQ(empty.fontSize(), SBCameraCountDownLayer::fallbackFontSize);
}

class SBCameraViewFinishedTest : public testsupport::TemporaryHomeTest {};

TEST_F(SBCameraViewFinishedTest, FinishedIndicatorFlashesGreenThenResets) {
  SBCameraView camera;
  auto countDown = std::make_shared<SBCameraCountDownView>(QRectF(0, 0, 100, 100));
  countDown->setHidden(true);
  camera.setCountDownView(countDown);
  const testsupport::CompletionLog<bool> finished;
  camera.showRecordingFinished([finished](bool done) { finished.add(done); });
  EXPECT_FALSE(countDown->isHidden());
  EXPECT_EQ(countDown->circleLayer()->fillColor(), QColor(76, 173, 36));
  EXPECT_FALSE(countDown->checkImageView().isHidden());
  // The second pass finishes whatever animation a completion in the first pass may have started.
  platform::ui::Animator::shared().finishAll();
  platform::ui::Animator::shared().finishAll();
  ASSERT_EQ(finished.values(), std::vector<bool>{true});
  EXPECT_TRUE(countDown->isHidden());
  EXPECT_TRUE(countDown->checkImageView().isHidden());
  EXPECT_EQ(countDown->alpha(), 1);
  EXPECT_EQ(countDown->circleLayer()->fillColor(), sbAppRedColor());
}

}  // namespace
