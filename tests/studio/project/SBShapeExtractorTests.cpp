/*
 * Checks SBShapeExtractor on small bitmaps drawn in memory, so expected results follow from known
 * pixel coordinates. A helper paints white cells and black holes, and the tests pass the result to
 * the extractor's static functions. They cover outline paths, enclosing rectangles, pictures with
 * no light pixels and the uniformity check on crops.
 */
#include "studio/project/SBShapeExtractor.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {
// Black picture with white rectangles (pixel-exact, inclusive of both ends).
platform::image::Image maskWith(QSize size, const QList<QRect>& cells, const QList<QRect>& holes = {}) {
  QImage bitmap(size, QImage::Format_RGB32);
  bitmap.fill(Qt::black);
  QPainter painter(&bitmap);
  for (const QRect& cell : cells) painter.fillRect(cell, Qt::white);
  // Holes go on after the cells, because a later fill overwrites an earlier one.
  for (const QRect& hole : holes) painter.fillRect(hole, Qt::black);
  painter.end();
  return platform::image::Image(bitmap);
}
}  // namespace

TEST(SBShapeExtractorTest, EnclosingRectanglesSpanEachShapeGrownByTwo) {
  // Light pixels in columns 10 to 109 and rows 20 to 69.
  const platform::image::Image one = maskWith({200, 100}, {QRect(QPoint(10, 20), QPoint(109, 69))});
  const auto rectangles = SBShapeExtractor::enclosingRectanglesForShapeInImage(one, 2);
  ASSERT_TRUE(rectangles);
  // Extents run from first to last light pixel: 109 - 10 = 99 and 69 - 20 = 49. Two more on each
  // side gives origin (8, 18) and size 103 by 53.
  EXPECT_EQ(*rectangles, QList<QRectF>{QRectF(8, 18, 103, 53)});
  EXPECT_EQ(SBShapeExtractor::enclosingRectanglesForShapeInImage(one, 40), rectangles) << "the argument is not used";
}

TEST(SBShapeExtractorTest, EveryCellAndEveryHoleIsAShape) {
  // Black gaps of ten columns, 90 to 99 and 190 to 199, keep the cells separate.
  const platform::image::Image three =
      maskWith({300, 100}, {QRect(0, 0, 90, 100), QRect(100, 0, 90, 100), QRect(200, 0, 100, 100)});
  EXPECT_EQ(SBShapeExtractor::enclosingRectanglesForShapeInImage(three, 2)->size(), 3);
  const platform::image::Image holed = maskWith({100, 100}, {QRect(10, 10, 80, 80)}, {QRect(40, 40, 20, 20)});
  EXPECT_EQ(SBShapeExtractor::enclosingRectanglesForShapeInImage(holed, 2)->size(), 2);
  const auto path = SBShapeExtractor::pathForShapeInImage(holed);
  ASSERT_TRUE(path);
  // The cell covers pixels 10 to 89, hence 79; the hole lies inside and cannot widen the bounds.
  EXPECT_EQ(path->boundingRect(), QRectF(10, 10, 79, 79));
}

TEST(SBShapeExtractorTest, PicturesWithoutLightPixelsHaveNoShape) {
  const platform::image::Image black = maskWith({50, 50}, {});
  EXPECT_FALSE(SBShapeExtractor::pathForShapeInImage(black));
  EXPECT_FALSE(SBShapeExtractor::enclosingRectanglesForShapeInImage(black, 2));
  EXPECT_FALSE(SBShapeExtractor::pathForShapeInImage(platform::image::Image()));
}

TEST(SBShapeExtractorTest, UniformityIsAnsweredForAnyOfTheRectangles) {
  const QImage bitmap = maskWith({100, 50}, {QRect(60, 0, 40, 50)}).bitmap();
  const QRectF uniform(0, 0, 40, 50);
  // Columns 40 to 59 are black and 60 to 79 white.
  const QRectF mixed(40, 0, 40, 50);
  EXPECT_TRUE(SBShapeExtractor::image(bitmap, {uniform, mixed})) << "a uniform first crop counts";
  EXPECT_TRUE(SBShapeExtractor::image(bitmap, {mixed, uniform}));
  EXPECT_FALSE(SBShapeExtractor::image(bitmap, {mixed}));
  EXPECT_FALSE(SBShapeExtractor::image(bitmap, {}));
  EXPECT_FALSE(SBShapeExtractor::image(bitmap, {QRectF(500, 500, 10, 10)})) << "a crop outside the bitmap is empty";
}
