#include "platform/image/LazyImage.h"

#include <QPainter>

#include <gtest/gtest.h>

using platform::image::LazyImage;

namespace {

// A 4 by 2 bitmap: red top row, blue bottom row.
QImage twoRows() {
  QImage bitmap(4, 2, QImage::Format_ARGB32_Premultiplied);
  bitmap.fill(Qt::blue);
  QPainter(&bitmap).fillRect(0, 0, 4, 1, Qt::red);
  return bitmap;
}

QImage canvas(QSize size, QColor colour) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(colour);
  return image;
}

QColor at(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

}  // namespace

TEST(LazyImageTests, KeepsBitmapsUprightWithTheOriginAtTheBottomLeft) {
  const LazyImage image = LazyImage::withBitmap(twoRows()).transformed(QTransform::fromTranslate(2, 1));
  EXPECT_EQ(image.extent(), QRectF(2, 1, 4, 2));
  QImage target = canvas({8, 4}, Qt::white);
  image.render(target, QRectF(0, 0, 8, 4));
  // y 1...3 from the bottom of a 4-row target are rows 1 and 2 counted from the top.
  EXPECT_EQ(at(target, 3, 1), QColor(Qt::red));
  EXPECT_EQ(at(target, 3, 2), QColor(Qt::blue));
  EXPECT_EQ(at(target, 3, 0), QColor(Qt::white)) << "pixels outside the extent keep what they held";
  EXPECT_EQ(at(target, 1, 2), QColor(Qt::white));
}

// A translucent picture drawn over its region leaves nothing of what the region
// held: the same pixels whether the target was white or empty, where the bitmap
// covers the region whole (copied over it) and where it covers only part of a
// pixel at an edge (drawn over the cleared region).
TEST(LazyImageTests, ReplacesWhatTheRegionHeld) {
  QImage translucent = twoRows();
  translucent.fill(QColor::fromRgbF(0.5f, 0, 0, 0.5f));
  QPainter(&translucent).fillRect(0, 1, 4, 1, QColor::fromRgbF(0, 0, 0.25f, 0.25f));
  const LazyImage bitmap = LazyImage::withBitmap(translucent);
  const struct {
    const char* name;
    LazyImage image;
  } cases[] = {{"whole", bitmap},
               {"scaled", bitmap.scaled(2, 2)},
               {"moved within", bitmap.transformed(QTransform::fromTranslate(2, 1))},
               {"half a pixel off", bitmap.transformed(QTransform::fromTranslate(0.5, 0.5))}};
  for (const auto& item : cases) {
    SCOPED_TRACE(item.name);
    const QRectF bounds(0, 0, 8, 4);
    QImage overWhite = canvas({8, 4}, Qt::white);
    QImage overEmpty = canvas({8, 4}, Qt::transparent);
    item.image.render(overWhite, bounds);
    item.image.render(overEmpty, bounds);
    const QRect region = item.image.extent().toAlignedRect() & QRect(0, 0, 8, 4);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 8; ++x) {
        // Rows count from the top of the target, the extent from its bottom.
        if (!region.contains(x, 3 - y)) continue;
        EXPECT_EQ(at(overWhite, x, y), at(overEmpty, x, y)) << x << "," << y;
      }
    }
  }
}

TEST(LazyImageTests, ScalesCropsAndMovesAsOneChain) {
  const LazyImage image = LazyImage::withBitmap(twoRows()).scaled(2, 2).cropped(QRectF(0, 2, 8, 2)).movedTo({0, 0});
  EXPECT_EQ(image.extent(), QRectF(0, 0, 8, 2));
  const QImage bitmap = image.renderedBitmap();
  ASSERT_EQ(bitmap.size(), QSize(8, 2));
  EXPECT_EQ(at(bitmap, 0, 0), QColor(Qt::red));
  EXPECT_EQ(at(bitmap, 7, 0), QColor(Qt::red));
  EXPECT_GT(at(bitmap, 7, 1).red(), 3 * at(bitmap, 7, 1).blue()) << "the blue half was cropped away";
}

TEST(LazyImageTests, LaysImagesOverEachOtherAndCropsEndlessColours) {
  const LazyImage back = LazyImage::withColor(Qt::green).cropped(QRectF(0, 0, 6, 4));
  const LazyImage image = LazyImage::withBitmap(twoRows()).centredOn(QRectF(0, 0, 6, 4)).over(back);
  const QImage bitmap = image.renderedBitmap();
  ASSERT_EQ(bitmap.size(), QSize(6, 4));
  EXPECT_EQ(at(bitmap, 0, 0), QColor(Qt::green));
  EXPECT_EQ(at(bitmap, 1, 1), QColor(Qt::red));
  EXPECT_EQ(at(bitmap, 4, 2), QColor(Qt::blue));
  EXPECT_EQ(at(bitmap, 5, 3), QColor(Qt::green));
}

TEST(LazyImageTests, BlendsThroughAGreyMask) {
  // White on the left half, black on the right, grey in the last column.
  QImage mask = canvas({4, 2}, Qt::black);
  QPainter(&mask).fillRect(0, 0, 2, 2, Qt::white);
  QPainter(&mask).fillRect(3, 0, 1, 2, QColor(128, 128, 128));
  const LazyImage input = LazyImage::withColor(Qt::red).cropped(QRectF(0, 0, 4, 2));
  const LazyImage background = LazyImage::withColor(Qt::blue).cropped(QRectF(0, 0, 4, 2));
  const QImage bitmap = input.through(LazyImage::withBitmap(mask), background).renderedBitmap();
  EXPECT_EQ(at(bitmap, 0, 0), QColor(Qt::red));
  EXPECT_EQ(at(bitmap, 2, 1), QColor(Qt::blue));
  EXPECT_NEAR(at(bitmap, 3, 0).red(), 128, 2);
  EXPECT_NEAR(at(bitmap, 3, 0).blue(), 127, 2);
}

TEST(LazyImageTests, FiltersThePixelsOfTheExtentWhenRendered) {
  int calls = 0;
  QRect seenExtent;
  const LazyImage image = LazyImage::withBitmap(twoRows()).transformed(QTransform::fromTranslate(3, 5));
  const LazyImage filtered = image.filtered([&](const QImage& bitmap, const QRect& extent) {
    ++calls;
    seenExtent = extent;
    QImage inverted = bitmap;
    inverted.invertPixels();
    return inverted;
  });
  EXPECT_EQ(calls, 0) << "nothing is filtered before it is drawn";
  const QImage bitmap = filtered.renderedBitmap();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seenExtent, QRect(3, 5, 4, 2));
  EXPECT_EQ(at(bitmap, 0, 0), QColor(Qt::cyan));
  EXPECT_EQ(at(bitmap, 0, 1), QColor(Qt::yellow));
}
