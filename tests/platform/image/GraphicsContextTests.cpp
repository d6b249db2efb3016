/*
 * Draws into tiny bitmaps and compares single pixels or raw bytes, to pin down the conventions of
 * the drawing code: where the origin lies, how bytes are ordered, which way up pictures land and
 * what a mask hides. A context either writes into memory supplied by the caller or owns its
 * bitmap, and is read back through makeImage().
 */
#include "platform/image/GraphicsContext.h"
#include "platform/image/ImageMask.h"

#include <gtest/gtest.h>

#include <array>

using platform::image::GraphicsContext;
using platform::image::Image;
using platform::image::Origin;
using platform::image::PixelLayout;

namespace {
// A two-pixel-high bitmap: red on top, blue below.
QImage redOverBlue() {
  QImage bitmap(1, 2, QImage::Format_ARGB32);
  bitmap.setPixel(0, 0, qRgb(255, 0, 0));
  bitmap.setPixel(0, 1, qRgb(0, 0, 255));
  return bitmap;
}

// Coordinates here are QImage's, with row 0 at the top, whatever origin the context draws with.
QRgb pixel(const GraphicsContext& context, int x, int y) { return context.makeImage().pixel(x, y); }
}  // namespace

TEST(GraphicsContextTest, BottomLeftOriginWritesPremultipliedBlueGreenRedAlphaBytes) {
  std::array<uchar, 2 * 2 * 4> memory{};
  GraphicsContext context(memory.data(), QSize(2, 2), 8, PixelLayout::PremultipliedBGRA, Origin::BottomLeft);
  // Half-transparent red is stored premultiplied: 255 * 128 / 255 = 128 for red and 128 for alpha,
  // with blue and green 0.
  context.setFillColor(QColor(255, 0, 0, 128));
  context.fillRect(QRectF(0, 0, 1, 1));
  // User (0, 0) is the bottom-left pixel: the second row in memory.
  const std::array<uchar, 4> expected{0, 0, 128, 128};
  // A row is 2 pixels of 4 bytes, so the second row starts at byte 8.
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), memory.begin() + 8));
  EXPECT_TRUE(std::all_of(memory.begin(), memory.begin() + 8, [](uchar b) { return b == 0; }));
}

TEST(GraphicsContextTest, BitmapsComeOutUprightOnlyInBottomLeftSpace) {
  const QRectF whole(0, 0, 1, 2);
  GraphicsContext bottomLeft(QSize(1, 2), PixelLayout::PremultipliedBGRA, Origin::BottomLeft);
  bottomLeft.drawBitmap(redOverBlue(), whole);
  EXPECT_EQ(pixel(bottomLeft, 0, 0), qRgb(255, 0, 0));

  GraphicsContext topLeft(QSize(1, 2), PixelLayout::PremultipliedBGRA, Origin::TopLeft);
  // drawBitmap follows the context's axes, so with a top-left origin the picture lands upside
  // down. drawImage, used below, corrects for that and also applies the image's orientation.
  topLeft.drawBitmap(redOverBlue(), whole);
  EXPECT_EQ(pixel(topLeft, 0, 0), qRgb(0, 0, 255));

  GraphicsContext upright(QSize(1, 2), PixelLayout::PremultipliedBGRA, Origin::TopLeft);
  upright.drawImage(Image(redOverBlue()), whole);
  EXPECT_EQ(pixel(upright, 0, 0), qRgb(255, 0, 0));
  upright.drawImage(Image(redOverBlue(), 1.0, platform::image::ImageOrientation::Down), whole);
  EXPECT_EQ(pixel(upright, 0, 0), qRgb(0, 0, 255));
}

TEST(GraphicsContextTest, MaskClipKeepsLightPartsAndStateRestoresIt) {
  QImage mask(2, 1, QImage::Format_Grayscale8);
  mask.setPixel(0, 0, qRgb(255, 255, 255));
  mask.setPixel(1, 0, qRgb(0, 0, 0));
  GraphicsContext context(QSize(4, 1), PixelLayout::PremultipliedBGRA, Origin::BottomLeft);
  context.saveState();
  // Of four columns, the first lies under white and is painted, the second under black and is not,
  // and the last two fall outside the mask.
  context.clipToMask(mask, QRectF(0, 0, 2, 1));
  context.setFillColor(Qt::red);
  context.fillRect(QRectF(0, 0, 4, 1));
  EXPECT_EQ(pixel(context, 0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(qAlpha(pixel(context, 1, 0)), 0);
  EXPECT_EQ(qAlpha(pixel(context, 3, 0)), 0) << "outside the mask's rectangle is clipped";
  context.restoreState();
  context.fillRect(QRectF(0, 0, 4, 1));
  // Black and not red, because restoring the state brings back the initial fill colour along with
  // the unclipped area.
  EXPECT_EQ(pixel(context, 3, 0), qRgb(0, 0, 0));
}

TEST(GraphicsContextTest, ClearingAnOpaqueLayoutLeavesBlack) {
  GraphicsContext context(QSize(2, 2), PixelLayout::OpaqueBGRX, Origin::TopLeft);
  context.setFillColor(Qt::white);
  context.fillRect(QRectF(0, 0, 2, 2));
  context.clearRect(QRectF(0, 0, 1, 1));
  // Without an alpha channel a cleared pixel cannot be transparent, so it reads as opaque black.
  EXPECT_EQ(pixel(context, 0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(pixel(context, 1, 1), qRgb(255, 255, 255));
}

TEST(ImageMaskTest, DarkSamplesShowThePictureAndLightOnesHideIt) {
  QImage source(3, 1, QImage::Format_ARGB32);
  source.setPixel(0, 0, qRgb(0, 0, 0));
  source.setPixel(1, 0, qRgb(255, 255, 255));
  source.setPixel(2, 0, qRgba(0, 0, 0, 0));
  const platform::image::ImageMask mask = platform::image::ImageMask::fromImage(source);
  // Rows of samples are padded to 16 bytes, even for three samples. QImage's own rows are aligned
  // to 4.
  EXPECT_EQ(mask.samples().bytesPerLine(), 16);
  QImage picture(3, 1, QImage::Format_ARGB32);
  picture.fill(qRgb(10, 200, 30));
  const QImage masked = mask.apply(picture);
  // The sense is the reverse of clipToMask, where the light parts are the ones kept.
  EXPECT_EQ(masked.pixel(0, 0), qRgb(10, 200, 30));
  EXPECT_EQ(qAlpha(masked.pixel(1, 0)), 0);
  EXPECT_EQ(qAlpha(masked.pixel(2, 0)), 255) << "transparent parts of the source count as black";
}

TEST(ImageTest, QuarterTurnsExchangeWidthAndHeight) {
  const Image image(QImage(200, 100, QImage::Format_ARGB32), 2.0, platform::image::ImageOrientation::Right);
  // At scale 2, 200 by 100 pixels measure 100 by 50, and the turn makes that 50 by 100. The
  // upright bitmap is counted in pixels and stays unscaled.
  EXPECT_EQ(image.size(), QSizeF(50, 100));
  EXPECT_EQ(image.uprightBitmap().size(), QSize(100, 200));
}
