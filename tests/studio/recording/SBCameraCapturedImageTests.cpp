/*
 * Checks how a captured image is turned and cropped: orient() settles the stored orientation and
 * the transform, then cropToCell() centres the largest crop of the cell's shape in the turned
 * picture.
 */
#include "platform/media/PixelBuffer.h"
#include "studio/recording/SBCameraCapturedImage.h"

#include <gtest/gtest.h>

namespace {

TEST(SBCameraCapturedImageTest, OrientationAndTurnByInterfaceOrientationAndCamera) {
  const QTransform identity;
  const QTransform halfTurn = QTransform().rotate(180);
  const QTransform quarterClockwise(0, -1, 1, 0, 0, 0);  // a rotation by -pi/2 with a bottom-left origin
  const struct {
    int orientation;
    bool front;
    int stored;
    QTransform transform;
  } cases[] = {
      {2, false, 2, identity}, {2, true, 2, identity},  {4, false, 3, halfTurn},         {4, true, 4, identity},
      {3, true, 3, halfTurn},  {3, false, 4, identity}, {1, false, 1, quarterClockwise}, {0, true, 0, quarterClockwise},
  };
  // With the back camera 3 and 4 change places, with the front one they stay; the half turn goes
  // with a stored 3.
  for (const auto& c : cases) {
    SBCameraCapturedImage image;
    image.orientation = c.orientation;
    image.orient(c.front);
    EXPECT_EQ(image.orientation, c.stored) << "orientation " << c.orientation << ", front " << c.front;
    EXPECT_EQ(image.transform, c.transform) << "orientation " << c.orientation << ", front " << c.front;
  }
}

TEST(SBCameraCapturedImageTest, PortraitSquareCellCropsTheMiddleOfTheTurnedPicture) {
  const struct {
    int orientation;
    QRectF cell;
    QRectF crop;
  } cases[] = {
      {1, QRectF(0, 0, 540, 540), QRectF(0, 420, 1080, 1080)},
      {3, QRectF(0, 0, 540, 540), QRectF(420, 0, 1080, 1080)},
      {3, QRectF(10, 20, 960, 270), QRectF(0, 0, 1920, 540).translated(0, 270)},
  };
  for (const auto& c : cases) {
    SBCameraCapturedImage image;
    image.capturedPixelBuffer =
        platform::media::PixelBuffer::create({1920, 1080}, platform::media::PixelFormat::YCbCr420BiPlanarVideoRange);
    image.orientation = c.orientation;
    image.recordingFrame = c.cell;
    // The crop is taken from the turned size: 1920x1080 under a quarter turn is 1080x1920, so a
    // square starts at (1920 - 1080) / 2 = 420. The 960x270 cell doubles to 1920x540, wherever the
    // cell lies.
    image.orient(false);
    image.cropToCell();
    EXPECT_EQ(image.recordingFrameCrop, c.crop) << "orientation " << c.orientation;
  }
}

}  // namespace
