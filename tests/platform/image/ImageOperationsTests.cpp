/*
 * Checks the geometry, drawing and pixel buffer operations on Image. The frame functions work out
 * where a scaled picture lies in a target, and the drawing functions are then judged by single
 * pixels of small two-coloured pictures, which show a flip, a shift or a wrong crop at once.
 * Rectangles and rows count from the top left, but a bitmap drawn into a pixel buffer stands on
 * the bottom left. Refused input comes back as a null picture, a null buffer or false.
 */
#include "platform/image/ImageOperations.h"

#include "platform/media/PixelBuffer.h"
#include "platform/ui/views/Layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform::image;

namespace {
platform::image::Image picture(QSize size, QRgb colour = qRgb(0, 128, 255), double scale = 1.0) {
  QImage bitmap(size, QImage::Format_ARGB32);
  bitmap.fill(colour);
  return platform::image::Image(bitmap, scale);
}

// Red on the top half, blue on the bottom half.
platform::image::Image imageOperationsRedOverBlue(QSize size) {
  QImage bitmap(size, QImage::Format_RGB32);
  bitmap.fill(qRgb(0, 0, 255));
  for (int y = 0; y < size.height() / 2; ++y) {
    for (int x = 0; x < size.width(); ++x) bitmap.setPixel(x, y, qRgb(255, 0, 0));
  }
  return platform::image::Image(bitmap);
}

using platform::media::PixelBuffer;
using platform::media::PixelFormat;

// The pixel at (x, y) of a buffer, its four bytes in memory order read as one big-endian word:
// 0xAARRGGBB for an ARGB buffer.
quint32 bytesAt(PixelBuffer& buffer, int x, int y) {
  // The lock is held until the function returns, because the base address is read through while it
  // is in force.
  PixelBuffer::ScopedLock lock(buffer, PixelBuffer::LockMode::ReadOnly);
  // Rows are stepped by bytesPerRow, which can be more than four bytes times the width when rows
  // are padded.
  const std::uint8_t* pixel = buffer.constBaseAddress() + y * buffer.bytesPerRow() + x * 4;
  return quint32(pixel[0]) << 24 | quint32(pixel[1]) << 16 | quint32(pixel[2]) << 8 | pixel[3];
}

// A 4 × 2 bitmap: red top row with a blue last pixel, green bottom row.
QImage marker() {
  QImage bitmap(4, 2, QImage::Format_ARGB32);
  bitmap.fill(qRgb(0, 255, 0));
  for (int x = 0; x < 3; ++x) bitmap.setPixel(x, 0, qRgb(255, 0, 0));
  bitmap.setPixel(3, 0, qRgb(0, 0, 255));
  return bitmap;
}
}  // namespace

TEST(ImageOperationsTest, FramesRoundInSinglePrecision) {
  struct Case {
    const char* name;
    std::function<QRectF()> frame;
    QRectF expected;
  };
  const Case cases[] = {
      {"to size shrinks and floors",
       [] {
         // The ratio is 100 / 300, so the height 66.67 floors to 66 and the frame starts at (100 −
         // 66) / 2 = 17.
         return frameByScalingProportionallyToSize(picture({300, 200}), {100, 100});
       },
       QRectF(0, 17, 100, 66)},
      {"7 × 60.99999999999999 is 61 in single precision",
       [] {
         // In double precision the side would fall just short of 61 and floor to 60, which would
         // also move the frame.
         return frameByScalingProportionallyToSize(picture({7, 7}), {61, 61});
       },
       QRectF(0, 0, 61, 61)},
      {"minimum size never enlarges",
       [] {
         return frameByScalingProportionallyToMinimumSize(picture({50, 50}), {100, 100});
       },
       QRectF(25, 25, 50, 50)},
      {"fill from size",
       [] {
         // Filling takes the larger of the ratios 1 and 2, so the frame is 200 wide and hangs over
         // by 50 on each side.
         return frameByScalingProportionallyfromSize({100, 50}, {100, 100});
       },
       QRectF(-50, 0, 200, 100)},
      {"max size raises tiny ratios",
       [] {
         // The frame stays at 5 × 100 instead of shrinking to 2.5 × 50. Its left edge, (50 − 5) /
         // 2 = 22.5, becomes 22, and its top is (50 − 100) / 2 = −25.
         return frameByScalingProportionallyFromSizeToMaxSize({5, 100}, {50, 50});
       },
       QRectF(22, -25, 5, 100)},
      {"maximum size keeps smaller pictures",
       [] {
         return frameByScalingProportionallyToMaximumSize(picture({20, 10}), {100, 100});
       },
       QRectF(40, 45, 20, 10)},
      {"fit never goes negative",
       [] {
         // This frame keeps its fractions: the height is 100 / 3, and the space left, 200 / 3, is
         // split evenly above and below.
         return frameByScalingProportionallyToFitSize(picture({300, 100}), {100, 100});
       },
       QRectF(0, 100.0 / 3, 100, 100.0 / 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.frame(), c.expected) << c.name;
}

TEST(ImageOperationsTest, RedrawnImagesHaveTheTargetSizeAndAreUpright) {
  const platform::image::Image scaled =
      imageByScalingProportionallyToSize(imageOperationsRedOverBlue({40, 20}), QSizeF(10, 10));
  // The canvas has the full target size although 40 × 20 scales to only 10 × 5. Row 3 lies in the
  // red half, row 6 in the blue, and row 0 above the frame.
  ASSERT_EQ(scaled.size(), QSizeF(10, 10));
  EXPECT_EQ(scaled.bitmap().pixel(5, 3), qRgb(255, 0, 0));
  EXPECT_EQ(scaled.bitmap().pixel(5, 6), qRgb(0, 0, 255));
  EXPECT_EQ(scaled.bitmap().pixel(5, 0), qRgb(0, 0, 0)) << "an opaque context starts black outside the frame";
  // The ratio is the larger of 10 / 3 and 5, and the overhanging width is kept: 15 × 10, not
  // cropped to 10 × 10.
  EXPECT_EQ(imageByScalingProportionallyToFillSize(picture({3, 2}), QSizeF(10, 10)).size(), QSizeF(15, 10));
  const platform::image::Image flipped = imageFlippedUpsideDown(imageOperationsRedOverBlue({4, 4}));
  EXPECT_EQ(flipped.bitmap().pixel(0, 0), qRgb(0, 0, 255));
}

TEST(ImageOperationsTest, DrawingToFillRoundsUpToEvenSizesAndCentres) {
  // 3 × 2 into 10 × 10: 15 × 10 becomes 16 × 10 at x = −3, so the red column 0 lands left of the canvas.
  QImage bitmap(3, 2, QImage::Format_RGB32);
  bitmap.fill(qRgb(0, 255, 0));
  bitmap.setPixel(0, 0, qRgb(255, 0, 0));
  bitmap.setPixel(0, 1, qRgb(255, 0, 0));
  const platform::image::Image filled = imageByDrawingToFillSize(platform::image::Image(bitmap), QSizeF(10, 10));
  ASSERT_EQ(filled.size(), QSizeF(10, 10));
  EXPECT_GT(qRed(filled.bitmap().pixel(0, 5)), 200) << "x −3 to 2.3 is the first source column";
  // Each source column is 16 / 3 = 5.33 wide, so pixel 6 lies inside the second one, which runs
  // from 2.33 to 7.67.
  EXPECT_EQ(filled.bitmap().pixel(6, 5), qRgb(0, 255, 0));

  // 9 × 2 into 9 × 2: width 9 becomes 10, drawn over x −1 to 10, so the blue last column
  // starts past the canvas's last pixel; drawn at the odd width it would fill that pixel.
  QImage striped(9, 2, QImage::Format_RGB32);
  striped.fill(qRgb(0, 255, 0));
  for (int y = 0; y < 2; ++y) striped.setPixel(8, y, qRgb(0, 0, 255));
  const QImage even = imageByDrawingToFillSize(platform::image::Image(striped), QSizeF(9, 2)).bitmap();
  ASSERT_EQ(even.size(), QSize(9, 2));
  EXPECT_GT(qGreen(even.pixel(8, 1)), 128) << "the last pixel shows mostly the green column before the blue one";
  EXPECT_LT(qBlue(even.pixel(8, 1)), 128);
}

TEST(ImageOperationsTest, SolidImagesAreOpaqueAndTranslucentColoursBlendOverBlack) {
  const QImage grey = imageWithSize(QSizeF(4, 2), QColor(255, 255, 255, 128)).bitmap();
  ASSERT_EQ(grey.size(), QSize(4, 2));
  EXPECT_EQ(qAlpha(grey.pixel(0, 0)), 255);
  // White at alpha 128 over black gives 255 × 128 / 255 = 128, with one step allowed for rounding.
  EXPECT_NEAR(qRed(grey.pixel(0, 0)), 128, 1);
}

TEST(ImageOperationsTest, HasAlphaLooksAtThePixelsNotTheFormat) {
  EXPECT_FALSE(hasAlpha(picture({300, 200}, qRgba(9, 9, 9, 255))));
  QImage bitmap(300, 200, QImage::Format_ARGB32);
  bitmap.fill(qRgb(9, 9, 9));
  // Only the very last pixel is transparent, so a scan that skipped pixels or stopped early could
  // miss it.
  bitmap.setPixel(299, 199, qRgba(0, 0, 0, 0));
  EXPECT_TRUE(hasAlpha(platform::image::Image(bitmap)));
  EXPECT_FALSE(hasAlpha(platform::image::Image(QImage(4, 4, QImage::Format_RGB32))));
}

TEST(ImageOperationsTest, ComposingCroppingAndClearing) {
  const platform::image::Image base = picture({100, 100}, qRgb(255, 255, 255));
  const QImage composed = imageByDrawingImage(base, picture({10, 10}, qRgb(255, 0, 0)), QRectF(0, 0, 10, 10)).bitmap();
  EXPECT_EQ(composed.pixel(5, 5), qRgb(255, 0, 0)) << "a top-left rectangle lands top left";
  // This pixel would be red if the rectangle were measured from the bottom.
  EXPECT_EQ(composed.pixel(5, 95), qRgb(255, 255, 255));
  // Equal cache keys mean both share the same bitmap data: with nothing to draw, the base comes
  // back without a redraw.
  EXPECT_EQ(imageByDrawingImage(base, platform::image::Image(), QRectF(0, 0, 10, 10)).bitmap().cacheKey(),
            base.bitmap().cacheKey());

  // The second rectangle is cut out as a transparent hole, while the rest of the first stays
  // opaque.
  const QImage holed = imageByFillingRect(base, QRectF(0, 0, 100, 100), QRectF(0, 0, 10, 10)).bitmap();
  EXPECT_EQ(qAlpha(holed.pixel(5, 5)), 0);
  EXPECT_EQ(holed.pixel(50, 50), qRgb(255, 255, 255));

  // The rectangle reaches to 110, but only the part inside the picture, 90 to 100 on each axis, is
  // returned. One wholly outside gives a null picture.
  EXPECT_EQ(imageAtRect(base, QRectF(90, 90, 20, 20)).size(), QSizeF(10, 10));
  EXPECT_TRUE(imageAtRect(base, QRectF(200, 0, 10, 10)).isNull());
}

TEST(ImageOperationsTest, RotationByAQuarterTurnSwapsTheSidesAndTurnsClockwise) {
  const platform::image::Image rotated = imageRotatedByDegrees(imageOperationsRedOverBlue({40, 20}), 90);
  // A tolerance is used because the sine and cosine of a quarter turn are not exact in floating
  // point.
  EXPECT_NEAR(rotated.size().width(), 20, 0.01);
  EXPECT_NEAR(rotated.size().height(), 40, 0.01);
  // A positive angle turns the picture clockwise on screen: its red top ends on the right.
  const QImage turned = rotated.bitmap();
  // The turned picture is 20 wide, with the old top half at x 10 to 19 and the old bottom half at
  // x 0 to 9.
  EXPECT_EQ(turned.pixel(15, 20), qRgb(255, 0, 0));
  EXPECT_EQ(turned.pixel(4, 20), qRgb(0, 0, 255));
  const QImage back = imageRotatedByDegrees(rotated, -90).bitmap();
  EXPECT_EQ(back.pixel(20, 4), qRgb(255, 0, 0)) << "a quarter turn back is upright again";
  EXPECT_EQ(back.pixel(20, 15), qRgb(0, 0, 255));
}

TEST(ImageOperationsTest, MostFrequentColoursReduceToThreeBitsAndCountOpaquePixels) {
  QImage bitmap(4, 1, QImage::Format_ARGB32);
  bitmap.setPixel(0, 0, qRgb(255, 0, 0));
  // Three bits keep 255 and 250 both as 7 and turn 10 into 0, so this pixel counts with the first.
  // Red then leads blue by two to one.
  bitmap.setPixel(1, 0, qRgb(250, 10, 0));
  bitmap.setPixel(2, 0, qRgb(0, 0, 255));
  bitmap.setPixel(3, 0, qRgba(0, 255, 0, 100));
  const QList<QColor> colours = mostFrequentColors(platform::image::Image(bitmap), 5);
  // Five colours were asked for, but the green pixel with alpha 100 is not counted, which leaves
  // two.
  ASSERT_EQ(colours.size(), 2);
  EXPECT_NEAR(colours[0].redF(), 7 * 0.125, 1e-4);
  EXPECT_NEAR(colours[1].blueF(), 7 * 0.125, 1e-4);

  // A large wide picture is sampled whole: its lower, blue, part outweighs the red.
  QImage wide(400, 200, QImage::Format_ARGB32);
  wide.fill(qRgb(0, 0, 255));
  // Red covers 24,000 pixels against 56,000 blue, yet it would win if only the upper 100 rows were
  // counted.
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 400; ++x) wide.setPixel(x, y, qRgb(255, 0, 0));
  const QList<QColor> sampled = mostFrequentColors(platform::image::Image(wide), 1);
  ASSERT_EQ(sampled.size(), 1);
  EXPECT_NEAR(sampled[0].blueF(), 7 * 0.125, 1e-4);
}

TEST(ImageOperationsTest, MaskingBlackPixelsMakesThemTransparent) {
  QImage bitmap(2, 1, QImage::Format_RGB32);
  bitmap.setPixel(0, 0, qRgb(0, 0, 0));
  // One step away from black is enough to stay opaque, so there is no tolerance.
  bitmap.setPixel(1, 0, qRgb(1, 0, 0));
  const QImage masked = imageByMaskingBlackPixels(platform::image::Image(bitmap)).bitmap();
  EXPECT_EQ(qAlpha(masked.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(masked.pixel(1, 0)), 255);
}

TEST(ImageOperationsTest, BitmapsShrinkToTheBoundsKeepingTheirShape) {
  const QImage large = imageOperationsRedOverBlue({400, 200}).bitmap();
  const QImage shrunk = imageRefScalingToMaxBounds(large, QSizeF(100, 200));
  // The bounds are 100 wide, yet the result is 200: the long side of the bounds limits the long
  // side of the picture, so both sides are halved.
  EXPECT_EQ(shrunk.size(), QSize(200, 100));
  EXPECT_EQ(shrunk.pixel(100, 10), qRgb(255, 0, 0)) << "upright";
  // A bitmap already within the bounds is returned as it is, sharing its data.
  EXPECT_EQ(imageRefScalingToMaxBounds(large, QSizeF(1000, 1000)).cacheKey(), large.cacheKey());
}

TEST(ImageOperationsTest, GridTilesCoverTheWholeRectangle) {
  // Asking for 3 × 2 gives three columns and two rows. The last column keeps 10 − 8 = 2 of the
  // width and the last row 5 − 3 = 2 of the height.
  const QList<QRectF> tiles = gridsFromRectangleWithSize(QSizeF(10, 5), QSizeF(3, 2));
  // Tiles of 4 × 3: columns at 0, 4, 8 and rows at 0, 3; the edge tiles end at the edge.
  const QList<QRectF> expected = {QRectF(0, 0, 4, 3), QRectF(4, 0, 4, 3), QRectF(8, 0, 2, 3),
                                  QRectF(0, 3, 4, 2), QRectF(4, 3, 4, 2), QRectF(8, 3, 2, 2)};
  EXPECT_EQ(tiles, expected);
  double area = 0;
  for (const QRectF& tile : gridsFromRectangleWithSize(QSizeF(1280, 720), QSizeF(7, 5)))
    area += tile.width() * tile.height();
  // The total, 921,600, would fall short if the tiles left a gap that no overlap made up for.
  EXPECT_EQ(area, 1280.0 * 720);
}

TEST(ImageOperationsTest, OrientationTurnsTheLayerAndExchangesSidesForQuarterTurns) {
  platform::ui::Layer layer;
  layer.setBounds(QRectF(1, 2, 30, 40));
  const QImage bitmap(40, 30, QImage::Format_RGB32);
  orientationTransform(platform::image::Image(bitmap, 1.0, platform::image::ImageOrientation::Right), layer);
  // The origin is exchanged along with the size: (1, 2, 30, 40) becomes (2, 1, 40, 30).
  EXPECT_EQ(layer.bounds(), QRectF(2, 1, 40, 30));
  EXPECT_EQ(layer.transform().map(QPointF(1, 0)).toPoint(), QPoint(0, 1)) << "a quarter turn";
  // The same layer is used again, so this turn adds to the first: (1, 0) went to (0, 1) and now
  // goes to (0, −1). A half turn leaves the bounds alone.
  orientationTransform(platform::image::Image(bitmap, 1.0, platform::image::ImageOrientation::Down), layer);
  EXPECT_EQ(layer.bounds(), QRectF(2, 1, 40, 30));
  EXPECT_EQ(layer.transform().map(QPointF(1, 0)).toPoint(), QPoint(0, -1)) << "then a half turn";
}

TEST(ImageOperationsTest, PixelBuffersFromBitmapsTakeThePixelSizeAtTheBottomLeftAndAreOpaque) {
  // 6.9 × 5.2 truncates to 6 × 5; the 4 × 2 bitmap is not scaled and stands on the bottom rows.
  const auto buffer = pixelBufferFromCGImage(marker(), QSizeF(6.9, 5.2));
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->pixelFormat(), PixelFormat::ARGB32);
  EXPECT_EQ(buffer->size(), QSize(6, 5));
  // Two bitmap rows in a buffer of five start at row 5 − 2 = 3. Columns 4 and 5 lie to the right
  // of the bitmap and stay black.
  EXPECT_EQ(bytesAt(*buffer, 0, 3), qRgb(255, 0, 0)) << "the bitmap's top row, alpha first";
  EXPECT_EQ(bytesAt(*buffer, 3, 3), qRgb(0, 0, 255));
  EXPECT_EQ(bytesAt(*buffer, 0, 4), qRgb(0, 255, 0)) << "its bottom row on the buffer's bottom row";
  EXPECT_EQ(bytesAt(*buffer, 0, 2), qRgb(0, 0, 0)) << "undrawn pixels are opaque black";
  EXPECT_EQ(bytesAt(*buffer, 5, 4), qRgb(0, 0, 0));

  // A larger bitmap keeps its bottom-left corner and loses its top and right.
  const auto small = pixelBufferFromCGImage(marker(), QSizeF(2, 1));
  ASSERT_NE(small, nullptr);
  // The single row is the bitmap's green bottom one; keeping the top instead would show red.
  EXPECT_EQ(bytesAt(*small, 0, 0), qRgb(0, 255, 0));

  QImage translucent(1, 1, QImage::Format_ARGB32);
  translucent.fill(qRgba(255, 255, 255, 128));
  const quint32 grey = bytesAt(*pixelBufferFromCGImage(translucent, QSizeF(1, 1)), 0, 0);
  EXPECT_EQ(qAlpha(grey), 255) << "drawn over black";
  EXPECT_NEAR(qRed(grey), 128, 1);
}

TEST(ImageOperationsTest, PicturesFromPixelBuffersAreUprightWhateverTheRowPadding) {
  // Through an ARGB buffer and back: 17 pixels wide, so every row carries padding.
  QImage bitmap(17, 3, QImage::Format_RGB32);
  for (int y = 0; y < 3; ++y) {
    // Red follows x, up to 240, and green follows y, up to 200, so no two pixels are alike and a
    // slipped row or column shows.
    for (int x = 0; x < 17; ++x) bitmap.setPixel(x, y, qRgb(x * 15, y * 100, 7));
  }
  const platform::image::Image back = imageFromPixelBuffer(pixelBufferFromCGImage(bitmap, QSizeF(17, 3)));
  ASSERT_EQ(back.size(), QSizeF(17, 3));
  EXPECT_EQ(back.scale(), 1.0);
  // QImage treats bitmaps of different formats as unequal, so the result is brought to the
  // source's format first.
  EXPECT_EQ(back.bitmap().convertToFormat(QImage::Format_RGB32), bitmap);

  // A BGRA buffer keeps its alpha: blue, green, red, alpha in memory, premultiplied.
  const auto bgra = PixelBuffer::create({2, 2}, PixelFormat::BGRA32);
  QImage translucent(2, 2, QImage::Format_ARGB32);
  translucent.fill(Qt::transparent);
  translucent.setPixel(1, 0, qRgba(255, 0, 0, 128));
  ASSERT_TRUE(writeCGImage(translucent, bgra, QSizeF(2, 2)));
  // The word reads 0xBBGGRRAA for this buffer. The mask leaves out red, which premultiplying may
  // round and which is checked next with a tolerance.
  EXPECT_EQ(bytesAt(*bgra, 1, 0) & 0xffff00ffu, 0x00000080u) << "no blue or green, alpha 128";
  EXPECT_NEAR(int(bytesAt(*bgra, 1, 0) >> 8 & 0xff), 128, 1) << "red premultiplied";
  const QImage read = imageFromPixelBuffer(bgra).bitmap();
  EXPECT_EQ(qAlpha(read.pixel(1, 0)), 128);
  EXPECT_EQ(qAlpha(read.pixel(0, 1)), 0);
}

TEST(ImageOperationsTest, PixelBufferOperationsRefuseWhatTheyCannotDraw) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // 0.5 would truncate to a width of 0, NaN makes every ordered comparison false and so slips past
  // a plain "less than one" test, and 1e12 does not fit in an int.
  const QSizeF impossible[] = {{0, 5}, {-3, 4}, {0.5, 4}, {nan, 4}, {4, infinity}, {1e12, 4}, {16385, 1}};
  for (const QSizeF size : impossible) {
    EXPECT_EQ(pixelBufferFromCGImage(marker(), size), nullptr) << size.width() << " x " << size.height();
  }
  EXPECT_EQ(pixelBufferFromCGImage(QImage(), QSizeF(4, 4)), nullptr);

  const auto buffer = PixelBuffer::create({4, 2}, PixelFormat::ARGB32);
  EXPECT_FALSE(writeCGImage(marker(), nullptr, QSizeF(4, 2)));
  EXPECT_FALSE(writeCGImage(QImage(), buffer, QSizeF(4, 2)));
  EXPECT_FALSE(writeCGImage(marker(), buffer, QSizeF(5, 2))) << "wider than the buffer";
  // Drawing would have set the alpha byte, which comes first here, to 255; a zero word shows that
  // the refused writes left the buffer alone.
  EXPECT_EQ(bytesAt(*buffer, 0, 0), 0u) << "nothing was drawn";
  // This format keeps brightness and colour in separate planes, so it has no four-byte pixels to
  // draw into or to read a picture from.
  const auto planar = PixelBuffer::create({4, 2}, PixelFormat::YCbCr420BiPlanarVideoRange);
  EXPECT_FALSE(writeCGImage(marker(), planar, QSizeF(4, 2)));

  EXPECT_TRUE(imageFromPixelBuffer(nullptr).isNull());
  EXPECT_TRUE(imageFromPixelBuffer(planar).isNull());
}
