/*
 * Checks a bitmap drawing context through its raw bytes and its image snapshots. Each test builds
 * a context from a size in points, then reads contextData() or imageFromCurrentContext(), after
 * drawing where pixels matter. The buffer takes four bytes per pixel with the top row first, while
 * drawing starts at the bottom left, so the expected offsets turn y upside down.
 */
#include "platform/image/QXCGBitmapContext.h"

#include <gtest/gtest.h>

using namespace platform::image;

TEST(QXCGBitmapContextTest, DimensionTruncatesTheScaledSizeAndSizesTheBuffer) {
  const QXCGBitmapContext plain(QSizeF(10, 5));
  EXPECT_EQ(plain.dimension(), QSizeF(10, 5));
  EXPECT_EQ(plain.contextData().size(), 200u);
  // Truncation comes after scaling: 10.6 × 2 = 21.2 gives 21 pixels, where truncating first would
  // give 20. The buffer is then 21 × 10 × 4 = 840 bytes.
  const QXCGBitmapContext scaled(QSizeF(10.6, 5), false, 2.0);
  EXPECT_EQ(scaled.dimension(), QSizeF(21, 10));
  EXPECT_EQ(scaled.contextData().size(), 840u);
}

TEST(QXCGBitmapContextTest, DrawsInPointsFromTheBottomLeftIntoBlueGreenRedAlphaBytes) {
  QXCGBitmapContext context(QSizeF(2, 2), false, 2.0);
  context.context().setFillColor(QColor(0, 0, 255));
  context.context().fillRect(QRectF(0, 0, 1, 1));
  const auto& bytes = context.contextData();
  // One point is 2 × 2 pixels in the bottom-left corner: rows 2 and 3 of 4.
  const std::size_t bottomRowStart = 2 * 4 * 4;
  EXPECT_EQ(bytes[bottomRowStart + 0], 255);  // blue first
  EXPECT_EQ(bytes[bottomRowStart + 2], 0);
  EXPECT_EQ(bytes[bottomRowStart + 3], 255);
  EXPECT_EQ(bytes[3], 0) << "the top rows stay transparent";
  const platform::image::Image image = context.imageFromCurrentContext();
  EXPECT_EQ(image.size(), QSizeF(4, 4)) << "snapshots have scale 1";
}

TEST(QXCGBitmapContextTest, ConvertBGRASwapsRedAndBlueAndTwiceRestores) {
  QXCGBitmapContext context(QSizeF(3, 1));
  context.context().setFillColor(QColor(10, 20, 30));
  context.context().fillRect(QRectF(0, 0, 3, 1));
  // A copy, since convertBGRA changes the context's own buffer.
  const std::vector<std::uint8_t> original = context.contextData();
  context.convertBGRA();
  EXPECT_EQ(context.contextData()[0], original[2]);
  EXPECT_EQ(context.contextData()[2], original[0]);
  EXPECT_EQ(context.contextData()[3], original[3]);
  context.convertBGRA();
  EXPECT_EQ(context.contextData(), original);
}

TEST(QXCGBitmapContextTest, FlipsMirrorDrawingAboutThePixelSize) {
  QXCGBitmapContext vertical(QSizeF(1, 4));
  vertical.flipVertical();
  vertical.context().setFillColor(Qt::red);
  vertical.context().fillRect(QRectF(0, 0, 1, 1));
  EXPECT_EQ(vertical.imageFromCurrentContext().bitmap().pixel(0, 0), qRgb(255, 0, 0)) << "user y 0 is now the top row";

  QXCGBitmapContext horizontal(QSizeF(4, 1));
  horizontal.flipHorizontal();
  horizontal.context().setFillColor(Qt::red);
  horizontal.context().fillRect(QRectF(0, 0, 1, 1));
  // The point drawn at user x 0 lands in the last of the 4 columns, x = 3.
  EXPECT_EQ(horizontal.imageFromCurrentContext().bitmap().pixel(3, 0), qRgb(255, 0, 0));
}

TEST(QXCGBitmapContextTest, AnEmptySizeGivesNoImage) {
  EXPECT_TRUE(QXCGBitmapContext(QSizeF(0, 10)).imageFromCurrentContext().isNull());
}
