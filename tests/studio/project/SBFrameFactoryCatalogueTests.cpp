// Walks every layout of the shipped catalogue at every output size.
#include "studio/project/SBFrameFactory.h"

#include "tests/studio/project/GridResourcesTest.h"

#include <gtest/gtest.h>

namespace {
// Two sizes for each of three ratios: square, 16:9 and 4:5. Shorter sides run from 720 to 1280, so
// both small and large frames are walked.
const QList<QSizeF> outputSizes = {{960, 960}, {1280, 1280}, {1280, 720}, {1920, 1080}, {768, 960}, {1024, 1280}};

// Ratio 1 is wide and 2 is tall; any other value, 0 included, falls through to the square sizes.
QList<QSizeF> sizesOfRatio(int ratio) {
  if (ratio == 1) return {{1280, 720}, {1920, 1080}};
  if (ratio == 2) return {{768, 960}, {1024, 1280}};
  return {{960, 960}, {1280, 1280}};
}

// Works out the cell count from the layout's own data, independently of the engine. A special
// layout lists one partition per cell. Otherwise each entry is a row or column whose n dividers
// make n + 1 cells, so {1, 1} gives 2 + 2 = 4.
int expectedClassicCells(const QVariantMap& grid) {
  if (grid.value(SBGridKey::special).toBool())
    return static_cast<int>(grid.value(SBGridKey::partitions).toList().size());
  int cells = 0;
  for (const QVariant& entry : grid.value(SBGridKey::partitions).toList()) {
    // With notEvenly the entry is a string of divider positions split by semicolons: two positions
    // make three cells. Without it the entry is the number of dividers itself.
    cells += grid.contains(SBGridKey::notEvenly) ? static_cast<int>(entry.toString().split(';').size()) + 1
                                                 : entry.toInt() + 1;
  }
  return cells;
}

// Cells that share only an edge have a common area of zero width or height. The 1e-9 margin also
// lets through the rounding left by fractional cell sizes.
bool overlaps(const QRectF& a, const QRectF& b) {
  const QRectF common = a.intersected(b);
  return common.width() > 1e-9 && common.height() > 1e-9;
}

class SBGridCatalogueTest : public GridResourcesTest {};
}  // namespace

TEST_F(SBGridCatalogueTest, ClassicAndSpecialLayoutsTileEveryFrameWithoutOverlap) {
  const auto catalogue = SBFrameFactory::allFrameGrids();
  ASSERT_TRUE(catalogue);
  int walked = 0;
  for (const QVariant& entry : *catalogue) {
    const QVariantMap grid = entry.toMap();
    if (grid.value(SBGridKey::isCustom).toBool()) continue;
    const QString id = grid.value(SBGridKey::identifier).toString();
    for (const QSizeF& size : outputSizes) {
      const QList<QRectF> cells = SBFrameFactory(size).generateFrames(grid, 10);
      // Fatal, unlike the checks below: after a wrong count the remaining comparisons would say
      // little.
      ASSERT_EQ(cells.size(), expectedClassicCells(grid)) << "layout " << id.toStdString();
      for (qsizetype i = 0; i < cells.size(); ++i) {
        EXPECT_TRUE(QRectF(QPointF(0, 0), size).contains(cells[i])) << "layout " << id.toStdString() << " cell " << i;
        EXPECT_GT(cells[i].width(), 0);
        // Starting at i + 1 compares each pair once and never a cell with itself; four cells make
        // six pairs.
        for (qsizetype j = i + 1; j < cells.size(); ++j) {
          EXPECT_FALSE(overlaps(cells[i], cells[j])) << "layout " << id.toStdString() << " cells " << i << ", " << j;
        }
      }
    }
    ++walked;
  }
  // A lower bound, so new layouts can be added freely, while a catalogue that loads but yields few
  // classic entries still fails.
  EXPECT_GE(walked, 62);
}

TEST_F(SBGridCatalogueTest, ShapedLayoutsKeepTheirCellsAtEverySizeAndMatchTheirOutlines) {
  const auto catalogue = SBFrameFactory::allFrameGrids();
  ASSERT_TRUE(catalogue);
  int shaped = 0;
  for (const QVariant& entry : *catalogue) {
    const QVariantMap grid = entry.toMap();
    if (!grid.value(SBGridKey::isCustom).toBool()) continue;
    ++shaped;
    const QString id = grid.value(SBGridKey::identifier).toString();
    // The count at 960×960 is the reference that the other output sizes must reproduce.
    const int count = static_cast<int>(SBFrameFactory({960, 960}).generateFrames(grid, 10).size());
    EXPECT_GE(count, 2) << "layout " << id.toStdString();
    if (grid.value(SBGridKey::hasShapeData).toBool()) {
      EXPECT_EQ(count, grid.value(SBGridKey::gridCount).toInt());
    }
    for (const QSizeF& size : outputSizes) {
      EXPECT_EQ(SBFrameFactory(size).generateFrames(grid, 10).size(), count) << "layout " << id.toStdString();
    }
    // Position checks run only at sizes of the layout's own ratio; at the others just the count is
    // compared.
    for (const QSizeF& size : sizesOfRatio(SBFrameFactory::ratioTypeForCustomGrid(grid))) {
      const QList<QRectF> cells = SBFrameFactory(size).generateFrames(grid, 10);
      const auto outlines = SBFrameFactory::generatePaths(grid, size);
      for (qsizetype i = 0; i < cells.size(); ++i) {
        EXPECT_TRUE(QRectF(QPointF(0, 0), size).contains(cells[i])) << "layout " << id.toStdString() << " cell " << i;
        // Without outlines a layout is checked for staying inside the frame only. With them,
        // outline i must belong to cell i, so there have to be at least as many outlines as cells.
        if (!outlines) continue;
        // The mask's borders take a few pixels off each cell (more at sharp corners); cells lie
        // hundreds of pixels apart, so the order must still agree.
        const QRectF outline = outlines->at(i).boundingRect();
        // The tolerance grows with the frame: 12 pixels at a width of 960, 16 at 1280 and 24 at
        // 1920.
        const double tolerance = 12 * size.width() / 960;
        EXPECT_NEAR(cells[i].left(), outline.left(), tolerance) << "layout " << id.toStdString() << " cell " << i;
        EXPECT_NEAR(cells[i].top(), outline.top(), tolerance) << "layout " << id.toStdString() << " cell " << i;
        EXPECT_NEAR(cells[i].right(), outline.right(), tolerance) << "layout " << id.toStdString() << " cell " << i;
        EXPECT_NEAR(cells[i].bottom(), outline.bottom(), tolerance) << "layout " << id.toStdString() << " cell " << i;
      }
    }
  }
  EXPECT_GE(shaped, 27);
}

TEST_F(SBGridCatalogueTest, EveryGroupHoldsAtLeastThreeLayouts) {
  // An unreadable list becomes an empty map, so the loop below reports each group as holding 0
  // layouts instead of stopping here.
  const QVariantMap custom =
      platform::foundation::PropertyList::read(
          platform::foundation::Bundle::main().pathForResource(QStringLiteral("customGrids"), QStringLiteral("plist")))
          .value_or(QVariant())
          .toMap();
  for (int group = 1; group <= 9; ++group) {
    EXPECT_GE(custom.value(QStringLiteral("group%1").arg(group)).toList().size(), 3) << "group " << group;
  }
}
