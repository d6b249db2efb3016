/*
 * Checks ImageMatrix, which turns an Image into RGBA, RGB or grey matrices and turns matrices back
 * into pictures. Sizes are in points unless a target size is given, and channels run red, green,
 * blue, alpha. Matrix elements are addressed by row and then column, the reverse of QImage's x and
 * y.
 */
#include "platform/image/ImageMatrix.h"

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

using platform::image::Image;
namespace ImageMatrix = platform::image::ImageMatrix;

TEST(ImageMatrixTest, MatricesAreSizedInPointsWithTheirChannelOrder) {
  QImage bitmap(4, 2, QImage::Format_ARGB32);
  bitmap.fill(qRgba(200, 100, 50, 255));
  const Image image(bitmap, 2.0);
  const cv::Mat rgba = ImageMatrix::rgba(image);
  // 4 × 2 pixels at scale 2 make one row of two columns.
  ASSERT_EQ(rgba.rows, 1);
  ASSERT_EQ(rgba.cols, 2);
  EXPECT_EQ(rgba.at<cv::Vec4b>(0, 0), cv::Vec4b(200, 100, 50, 255));
  const cv::Mat rgb = ImageMatrix::rgb(image);
  EXPECT_EQ(rgb.type(), CV_8UC3);
  EXPECT_EQ(rgb.at<cv::Vec3b>(0, 1), cv::Vec3b(200, 100, 50));
  EXPECT_EQ(ImageMatrix::grey(image, QSize(6, 3)).size(), cv::Size(6, 3));
}

TEST(ImageMatrixTest, TransparentPartsReadAsZeroGreyAndTopRowStaysOnTop) {
  QImage bitmap(1, 2, QImage::Format_ARGB32);
  bitmap.setPixel(0, 0, qRgb(255, 255, 255));
  bitmap.setPixel(0, 1, qRgba(255, 255, 255, 0));
  const cv::Mat grey = ImageMatrix::grey(Image(bitmap));
  EXPECT_EQ(grey.at<uchar>(0, 0), 255);
  EXPECT_EQ(grey.at<uchar>(1, 0), 0);
}

TEST(ImageMatrixTest, GreyBitmapsGiveTheSameMatrixAsDrawing) {
  QImage grey(3, 2, QImage::Format_Grayscale8);
  for (int y = 0; y < 2; ++y) {
    // Each pixel gets its own value, up to 40 × 2 + 100 = 180. QImage pads these rows of 3 bytes
    // to 4, so a copy that ignored the padding would shift the second row.
    for (int x = 0; x < 3; ++x) grey.scanLine(y)[x] = static_cast<uchar>(40 * x + 100 * y);
  }
  const cv::Mat copied = ImageMatrix::grey(Image(grey));
  const cv::Mat drawn = ImageMatrix::grey(Image(grey.convertToFormat(QImage::Format_RGB32)));
  EXPECT_EQ(cv::norm(copied, drawn, cv::NORM_INF), 0);
  EXPECT_EQ(copied.at<uchar>(1, 2), 180);
}

TEST(ImageMatrixTest, MatricesOfOneThreeAndFourChannelsBecomePictures) {
  cv::Mat grey(1, 2, CV_8UC1, cv::Scalar(90));
  EXPECT_EQ(ImageMatrix::toImage(grey).bitmap().pixel(1, 0), qRgb(90, 90, 90));
  cv::Mat three(1, 1, CV_8UC3, cv::Scalar(1, 2, 3));
  EXPECT_EQ(ImageMatrix::toImage(three).bitmap().pixel(0, 0), qRgb(1, 2, 3));
  cv::Mat four(1, 1, CV_8UC4, cv::Scalar(10, 20, 30, 128));
  // Premultiplied storage would hold red as about 5 (10 × 128 / 255), yet the matrix's values are
  // taken as they are.
  EXPECT_EQ(ImageMatrix::toImage(four).bitmap().pixel(0, 0), qRgba(10, 20, 30, 128)) << "straight alpha";
  // An element type without a picture form gives a null image.
  EXPECT_TRUE(ImageMatrix::toImage(cv::Mat(1, 1, CV_16UC1)).isNull());
}
