/*
 * Checks the conversions between Image and cv::Mat in both directions, along with isBlackImage and
 * maskImage. The pictures are small and painted in known colours, so each expected value can be
 * worked out by hand. Matrices are sized in points, which is pixels divided by the image's scale,
 * and hold red first.
 */
#include "platform/image/ImageMatrixBridge.h"

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

using namespace platform::image;

namespace {
platform::image::Image solid(QSize size, QRgb colour, double scale = 1.0) {
  QImage bitmap(size, QImage::Format_ARGB32);
  bitmap.fill(colour);
  return platform::image::Image(bitmap, scale);
}
}  // namespace

TEST(ImageMatrixBridgeTest, MatricesCountPointsNotPixels) {
  // 200 × 100 pixels at scale 2 are 100 × 50 points, and the height becomes the row count.
  const cv::Mat matrix = CVMat(solid(QSize(200, 100), qRgb(1, 2, 3), 2.0));
  EXPECT_EQ(matrix.rows, 50);
  EXPECT_EQ(matrix.cols, 100);
  EXPECT_EQ(CVMat3Channels(solid(QSize(4, 4), qRgb(1, 2, 3))).at<cv::Vec3b>(0, 0), cv::Vec3b(1, 2, 3));
  // The width 8.7 is cut to 8, not rounded to 9.
  EXPECT_EQ(rgbMatByScalingToSize(solid(QSize(4, 4), qRgb(1, 2, 3)), QSizeF(8.7, 2)).size(), cv::Size(8, 2));
}

TEST(ImageMatrixBridgeTest, TransparentPicturesGiveAZeroGreyMatrix) {
  // The hidden colour is white, so a conversion that ignored alpha would give 255 instead of 0.
  const cv::Mat grey = grayscaleMatByScalingToSize(solid(QSize(5, 5), qRgba(255, 255, 255, 0)), QSizeF(10, 10));
  EXPECT_EQ(cv::countNonZero(grey), 0);
}

TEST(ImageMatrixBridgeTest, IsBlackImageAcceptsAnyUniformColourWithinTolerance) {
  struct Case {
    const char* name;
    QRgb fill;
    bool outlier;
    bool expected;
  };
  const Case cases[] = {
      {"black", qRgb(0, 0, 0), false, true},
      {"white", qRgb(255, 255, 255), false, true},
      {"red", qRgb(255, 0, 0), false, true},
      {"black with one pixel of 20", qRgb(0, 0, 0), true, false},
  };
  for (const Case& c : cases) {
    QImage bitmap(10, 10, QImage::Format_ARGB32);
    bitmap.fill(c.fill);
    // One differing pixel is enough to fail; the colour itself does not matter, as white and red
    // pass.
    if (c.outlier) bitmap.setPixel(4, 4, qRgb(0, 20, 0));
    EXPECT_EQ(isBlackImage(platform::image::Image(bitmap)), c.expected) << c.name;
  }
  EXPECT_TRUE(isBlackImage(platform::image::Image()));
}

TEST(ImageMatrixBridgeTest, MaskImageCoversTheMaskCentredAndKeepsItsLightParts) {
  // A 200 × 100 picture, left half red and right half blue, under a 100 × 100 white mask
  // is drawn at (−50, 0, 200, 100): the mask shows the picture's middle.
  QImage picture(200, 100, QImage::Format_ARGB32);
  picture.fill(qRgb(255, 0, 0));
  for (int y = 0; y < 100; ++y) {
    for (int x = 100; x < 200; ++x) picture.setPixel(x, y, qRgb(0, 0, 255));
  }
  QImage mask(100, 100, QImage::Format_ARGB32);
  mask.fill(qRgb(255, 255, 255));
  for (int x = 0; x < 100; ++x) mask.setPixel(x, 0, qRgb(0, 0, 0));
  const QImage result = maskImage(platform::image::Image(picture), platform::image::Image(mask)).bitmap();
  ASSERT_EQ(result.size(), QSize(100, 100));
  // The picture is shifted 50 to the left, so x 10 shows its column 60, in the red half, and x 90
  // shows column 140, in the blue.
  EXPECT_EQ(result.pixel(10, 50), qRgb(255, 0, 0));
  EXPECT_EQ(result.pixel(90, 50), qRgb(0, 0, 255));
  EXPECT_EQ(qAlpha(result.pixel(50, 0)), 0) << "dark mask pixels clip the picture";
}

TEST(ImageMatrixBridgeTest, MatricesRoundTripThroughImages) {
  cv::Mat matrix(2, 3, CV_8UC4, cv::Scalar(40, 50, 60, 255));
  const platform::image::Image image = imageWithCVMat(matrix);
  ASSERT_EQ(image.size(), QSizeF(3, 2));
  const cv::Mat back = CVMat(image);
  // NORM_INF is the largest single difference, so 0 means that every channel of every pixel came
  // back.
  EXPECT_EQ(cv::norm(back, matrix, cv::NORM_INF), 0);
}
