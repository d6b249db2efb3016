/*
 * Checks the pictures the frame factory draws from layouts: overlays, recording and filter masks,
 * thumbnails and tints. Most tests ask generateFrames or generatePaths for the geometry at the
 * picture's size, then probe single pixels at the places it gives. Layouts are looked up by
 * identifier in the catalogue, and their kind (classic, shaped with a mask picture, shaped with
 * outlines only) decides what is expected. The working project dimension is static state shared
 * between tests, so the fixture resets it after each one.
 */
#include "studio/project/SBFrameFactory.h"

#include "tests/studio/project/GridResourcesTest.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {
// qRgb sets alpha to 255, so comparing a pixel with this also proves that it is opaque.
const QRgb red = qRgb(255, 0, 0);

// A plain red ground: wherever an overlay shows red, the pixel came from the background and not
// from the mask.
platform::image::Image background(QSize size) {
  QImage bitmap(size, QImage::Format_RGB32);
  bitmap.fill(red);
  return platform::image::Image(bitmap);
}

// The result is dereferenced unchecked, so the identifier must be one the catalogue holds. The
// caller gets a copy it may alter.
QVariantMap layout(const char* identifier) {
  return *SBFrameFactory::frameWithIdentifier(QString::fromLatin1(identifier));
}

QPoint centreOf(const QRectF& rect) { return rect.center().toPoint(); }

class SBFrameFactoryImagesTest : public GridResourcesTest {
 protected:
  // The dimension callback is static and would outlive its test. One test installs a lambda that
  // refers to a local counter, so it has to be dropped before a later test can cause a call to it.
  void TearDown() override {
    SBFrameFactory::setWorkingProjectDimension({});
    GridResourcesTest::TearDown();
  }
};
}  // namespace

TEST_F(SBFrameFactoryImagesTest, OverlayShowsTheBackgroundOverBordersAndEmptyCells) {
  const QVariantMap grid = layout("211");
  const QList<QRectF> cells = SBFrameFactory({960, 960}).generateFrames(grid, 10);
  ASSERT_EQ(cells.size(), 2);
  const auto overlay = SBFrameFactory::overlayImage(background({960, 960}), grid);
  ASSERT_TRUE(overlay);
  const QImage plain = overlay->bitmap();
  EXPECT_EQ(plain.size(), QSize(960, 960));
  // Pixel (1, 1) lies within the outer border, where the background must show, while the cell
  // centres below must be fully transparent.
  EXPECT_EQ(plain.pixel(1, 1), red) << "the frame's border";
  EXPECT_EQ(qAlpha(plain.pixel(centreOf(cells[0]))), 0);
  EXPECT_EQ(qAlpha(plain.pixel(centreOf(cells[1]))), 0);

  // The third argument lists cells that are still empty. The overlay covers those with the
  // background as well, so cell 0 turns red and cell 1 stays clear.
  const QImage oneEmpty = SBFrameFactory::overlayImage(background({960, 960}), grid, {cells[0]})->bitmap();
  EXPECT_EQ(oneEmpty.pixel(centreOf(cells[0])), red);
  EXPECT_EQ(qAlpha(oneEmpty.pixel(centreOf(cells[1]))), 0);
  EXPECT_FALSE(SBFrameFactory::overlayImage(background({960, 960}), layout("3"))) << "classic layouts have none";
}

TEST_F(SBFrameFactoryImagesTest, OverlayScalesTheMaskOnlyForBackgroundsAbove960) {
  const QVariantMap wide = layout("221");
  // The overlay must come back at the background's own size in both cases. The shorter side is
  // 1080 here, above 960, and 720 in the next line, below it.
  EXPECT_EQ(SBFrameFactory::overlayImage(background({1920, 1080}), wide)->size(), QSizeF(1920, 1080));
  EXPECT_EQ(SBFrameFactory::overlayImage(background({1280, 720}), wide)->size(), QSizeF(1280, 720));
}

TEST_F(SBFrameFactoryImagesTest, RecordingMaskIsBlackOutsideTheRecordedCell) {
  const QVariantMap grid = layout("211");
  const QSizeF size(960, 960);
  const QList<QRectF> cells = SBFrameFactory(size).generateFrames(grid, 10);
  const QRectF cell = cells[0];
  // The recording rectangle is measured from the bottom of the frame, while cells are measured
  // from the top. A cell from y 10 to 400 in a frame 960 high therefore starts at 960 − 400 = 560.
  const QRectF fromBottom(cell.x(), size.height() - cell.bottom(), cell.width(), cell.height());
  const auto mask = SBFrameFactory::recordingImageMaskForGridInRec(fromBottom, grid, size);
  ASSERT_TRUE(mask);
  const QImage pixels = mask->bitmap();
  EXPECT_EQ(pixels.size(), QSize(960, 960));
  EXPECT_EQ(pixels.pixel(centreOf(cell)), qRgb(255, 255, 255));
  EXPECT_EQ(pixels.pixel(centreOf(cells[1])), qRgb(0, 0, 0)) << "light in the mask, but outside the rectangle";
  // The two rectangles overlap where the slant runs: there the cell's own side is light
  // and the neighbour's side dark.
  const QRectF band = cell.intersected(cells[1]).adjusted(12, 12, -12, -12);
  // An overlap less than 24 pixels wide or high would be turned inside out by the inset, and its
  // corners would prove nothing.
  ASSERT_FALSE(band.isEmpty());
  QList<QRgb> corners;
  for (const QPointF corner : {band.topLeft(), band.topRight(), band.bottomLeft(), band.bottomRight()})
    corners << pixels.pixel(corner.toPoint());
  // One pure white and one pure black corner are enough. A mask that merely filled the rectangle
  // would have four white corners and fail.
  EXPECT_TRUE(corners.contains(qRgb(255, 255, 255)) && corners.contains(qRgb(0, 0, 0)))
      << "the neighbour's shape inside the rectangle is not the cell's";
  EXPECT_FALSE(SBFrameFactory::recordingImageMaskForGridInRec(fromBottom, layout("3"), size));
}

TEST_F(SBFrameFactoryImagesTest, SubstituteMasksFromOutlinesHaveTheMasksPolarity) {
  const QVariantMap outlinesOnly = layout("273");
  // This must run before the dimension is set below: a layout with outlines only needs a project
  // size to draw its substitute mask.
  EXPECT_FALSE(SBFrameFactory::overlayImageMaskForGrid(outlinesOnly)) << "no project frame to draw at";
  // The project's frame is asked for only to draw a substitute, never for a layout with its picture.
  std::atomic<int> asked = 0;
  // Counts the requests, so the test can tell a mask that was loaded from one that had to be
  // drawn.
  SBFrameFactory::setWorkingProjectDimension([&] {
    ++asked;
    return QSizeF(960, 960);
  });
  ASSERT_TRUE(SBFrameFactory::overlayImage(background({960, 960}), layout("262")));
  EXPECT_EQ(asked, 0);
  const QImage substitute = SBFrameFactory::overlayImageMaskForGrid(outlinesOnly)->bitmap();
  // Exactly one request for one substitute; together with the 0 above it shows that the layout
  // with a picture caused none.
  EXPECT_EQ(asked, 1);
  const QImage real = SBFrameFactory::overlayImageMaskForGrid(layout("262"))->bitmap();  // the same shapes, drawn
  const QRectF firstCell = SBFrameFactory({960, 960}).generateFrames(outlinesOnly, 10)[0];
  // The same probes run on the drawn and the loaded mask, so a substitute with light and dark
  // swapped would fail.
  for (const QImage& mask : {substitute, real}) {
    EXPECT_EQ(qGray(mask.pixel(480, 480)), 255) << "cells are light";
    EXPECT_EQ(qGray(mask.pixel(1, 1)), 0) << "the frame's edge is dark";
  }
  EXPECT_EQ(qGray(substitute.pixel(centreOf(firstCell))), 255);
  const auto overlay = SBFrameFactory::overlayImage(background({960, 960}), outlinesOnly);
  EXPECT_EQ(qAlpha(overlay->bitmap().pixel(480, 480)), 0) << "the overlay keeps cells clear";
}

TEST_F(SBFrameFactoryImagesTest, ThumbnailColoursStartAtTheLayoutsNumber) {
  const QList<QColor>& colors = SBFrameFactory::thumbnailColors();
  // The first colour is the layout's number modulo 4: 4 gives index 0 and 5 gives index 1. The
  // next cell takes the following index, wrapping after 3.
  for (const auto& [identifier, first] : {std::pair{"4", 0}, std::pair{"5", 1}}) {
    const QVariantMap grid = layout(identifier);
    const QList<QRectF> cells = SBFrameFactory({160, 160}).generateFrames(grid, 4);
    // Entry 0 is the plain thumbnail and entry 1 the coloured one.
    const QList<platform::image::Image> thumbnails = SBFrameFactory::frameThumbnailsForFrame(grid, {160, 160}, 4);
    ASSERT_EQ(thumbnails.size(), 2);
    EXPECT_EQ(thumbnails[0].size(), QSizeF(160, 160));
    EXPECT_EQ(thumbnails[0].bitmap().pixel(centreOf(cells[0])), qRgb(0, 0, 0)) << "cleared cells show black";
    EXPECT_EQ(thumbnails[0].bitmap().pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(thumbnails[1].bitmap().pixel(centreOf(cells[0])), colors[first].rgb()) << "layout " << identifier;
    EXPECT_EQ(thumbnails[1].bitmap().pixel(centreOf(cells[1])), colors[(first + 1) % 4].rgb());
  }
}

TEST_F(SBFrameFactoryImagesTest, ShapedThumbnailsWithAMaskUseOneColour) {
  QVariantMap grid = layout("211");
  // Only the identifier changes, in this test's own copy; the mask entry stays that of 211. The
  // number 5 is expected to give colour index 2 here, not index 1 as for the classic layout 5.
  grid.insert(SBGridKey::identifier, QStringLiteral("5"));
  const QList<platform::image::Image> thumbnails = SBFrameFactory::frameThumbnailsForFrame(grid, {160, 160}, 4);
  ASSERT_EQ(thumbnails.size(), 2);
  EXPECT_EQ(thumbnails[1].bitmap().size(), QSize(160, 160));
  const QRgb colour = SBFrameFactory::thumbnailColors()[2].rgb();
  // The two probes sit at mid height in the left and right parts of the thumbnail. Equal colours
  // show that the cells are not coloured one by one.
  EXPECT_EQ(thumbnails[1].bitmap().pixel(30, 80), colour);
  EXPECT_EQ(thumbnails[1].bitmap().pixel(130, 80), colour);
  EXPECT_EQ(thumbnails[0].bitmap().pixel(30, 80), qRgb(0, 0, 0));
  EXPECT_EQ(thumbnails[0].bitmap().pixel(0, 0), qRgb(255, 255, 255));
}

TEST_F(SBFrameFactoryImagesTest, ShapedThumbnailsFromOutlinesColourEachCell) {
  const QVariantMap grid = layout("273");
  const QList<QPainterPath> outlines = *SBFrameFactory::generatePaths(grid, {160, 160});
  const QList<platform::image::Image> thumbnails = SBFrameFactory::frameThumbnailsForFrame(grid, {160, 160}, 4);
  const QList<QColor>& colors = SBFrameFactory::thumbnailColors();
  for (qsizetype i = 0; i < outlines.size(); ++i) {
    const QPoint inside = outlines[i].boundingRect().center().toPoint();
    // The centre of a bounding box can lie outside a shape that is not convex; such a cell is
    // skipped because the probe would hit something else.
    if (!outlines[i].contains(inside)) continue;
    // Here each cell has its own colour. 273 mod 4 is 1, so cell 0 takes index 1, cell 2 index 3
    // and cell 3 wraps to index 0.
    EXPECT_EQ(thumbnails[1].bitmap().pixel(inside), colors[(273 + i) % 4].rgb()) << "cell " << i;
    EXPECT_EQ(thumbnails[0].bitmap().pixel(inside), qRgb(0, 0, 0));
  }
}

TEST_F(SBFrameFactoryImagesTest, TintPictureColoursCellsInTurn) {
  // Two colours for three columns: the list starts over, so the third column is red again.
  const QList<QColor> colours{Qt::red, Qt::blue};
  const QImage classic = SBFrameFactory::tintColorImageForFrame(layout("4"), {300, 100}, 10, colours).bitmap();
  EXPECT_EQ(classic.pixel(50, 50), qRgb(255, 0, 0));
  EXPECT_EQ(classic.pixel(150, 50), qRgb(0, 0, 255));
  EXPECT_EQ(classic.pixel(250, 50), qRgb(255, 0, 0));
  EXPECT_EQ(classic.pixel(0, 0), qRgb(255, 255, 255));
  const QImage shaped = SBFrameFactory::tintColorImageForFrame(layout("273"), {960, 960}, 10, colours).bitmap();
  EXPECT_EQ(shaped.pixel(480, 480), qRgb(255, 0, 0)) << "outline 1 is the middle diamond";

  // One clip's tint: the other cells, the borders and the ground stay transparent.
  const QList<QColor> one{Qt::transparent, Qt::blue, Qt::transparent};
  const QImage single = SBFrameFactory::tintColorImageForFrame(layout("4"), {300, 100}, 10, one).bitmap();
  EXPECT_EQ(single.pixel(150, 50), qRgb(0, 0, 255));
  for (const QPoint at : {QPoint(50, 50), QPoint(250, 50), QPoint(0, 0), QPoint(100, 50)})
    EXPECT_EQ(qAlpha(single.pixel(at)), 0) << at.x() << "," << at.y();
  const QList<QColor> middle{Qt::green, Qt::transparent};
  const QImage shapedSingle = SBFrameFactory::tintColorImageForFrame(layout("273"), {960, 960}, 10, middle).bitmap();
  EXPECT_EQ(shapedSingle.pixel(480, 480), qRgb(0, 255, 0));
  EXPECT_EQ(qAlpha(shapedSingle.pixel(5, 5)), 0);
}

TEST_F(SBFrameFactoryImagesTest, FilterMaskIsWhiteOverTheCellAndBlackWhereNeighboursReach) {
  const QVariantMap grid = layout("272");  // four triangles meeting in the middle
  const QSizeF size(1024, 1024);
  const QList<QPainterPath> outlines = *SBFrameFactory::generatePaths(grid, size);
  // The number after the dash counts cells from 1, so 272-1 belongs to outlines[0].
  const auto mask = SBFrameFactory::customGridFilterMaskImageForGridID(QStringLiteral("272-1"), grid, size, 4);
  ASSERT_TRUE(mask);
  const QRectF box = outlines[0].boundingRect();
  // The mask covers only the cell's bounding box, not the frame. Frame coordinates need the box's
  // top left corner subtracted before a pixel is read.
  EXPECT_EQ(mask->size(), box.size());
  const QImage pixels = mask->bitmap();
  // A point a fifth of the way from the box's centre towards the start of the outline.
  const QPointF inside = outlines[0].pointAtPercent(0.0) * 0.2 + box.center() * 0.8;
  EXPECT_EQ(pixels.pixel((inside - box.topLeft()).toPoint()), qRgb(255, 255, 255));
  int black = 0;
  // Samples every eighth pixel and moves each back into frame coordinates for the outline test.
  // Only fully black pixels outside the cell's shape count.
  for (int y = 0; y < pixels.height(); y += 8) {
    for (int x = 0; x < pixels.width(); x += 8) {
      const QPointF point = QPointF(x, y) + box.topLeft();
      if (!outlines[0].contains(point) && qGray(pixels.pixel(x, y)) == 0) ++black;
    }
  }
  EXPECT_GT(black, 0) << "neighbouring cells inside the bounding box are black";

  // Identifiers that name no cell give no mask: 5 is past the fourth triangle, 0 is below the
  // first number, the third has no layout number and the last is a null string.
  EXPECT_FALSE(SBFrameFactory::customGridFilterMaskImageForGridID(QStringLiteral("272-5"), grid, size, 4));
  EXPECT_FALSE(SBFrameFactory::customGridFilterMaskImageForGridID(QStringLiteral("272-0"), grid, size, 4));
  EXPECT_FALSE(SBFrameFactory::customGridFilterMaskImageForGridID(QStringLiteral("frame-1"), grid, size, 4));
  EXPECT_FALSE(SBFrameFactory::customGridFilterMaskImageForGridID(QString(), grid, size, 4));
}
