// Projects on shaped layouts: cells are outlines rather than rectangles.
#include "studio/common/SBVocalyneSettings.h"
#include "tests/studio/project/ProjectTestSupport.h"

using projecttest::ProjectTest;

namespace {

// Builds projects from named layouts and finds sample points inside their outlines. The cells may
// be bent or slanted, so the tests cannot take the centre of a cell's rectangle as a point that
// belongs to it.
class SBShapedProjectTest : public ProjectTest {
 protected:
  // An unknown identifier fails the expectation but still goes on with an empty grid, so callers
  // check the returned project for null before they use it.
  std::shared_ptr<SBVocalyneAsset> createShapedProject(const QString& identifier) {
    const auto grid = SBFrameFactory::frameWithIdentifier(identifier);
    EXPECT_TRUE(grid);
    auto project = SBVocalyneAsset::vocalyneAssetWithGrid(grid.value_or(QVariantMap()));
    settle();
    return project;
  }
  static QPointF insideOf(const QPainterPath& outline) {
    // The centre of the outline's bounds may fall outside a bent cell; search for a point inside.
    const QRectF bounds = outline.boundingRect();
    // The search starts at the centre and moves in steps of 5 % through the lower right quarter of
    // the bounds. It therefore suits outlines that reach into that quarter; if no probe hits, the
    // centre is returned after all.
    for (double fy = 0.5; fy < 1; fy += 0.05) {
      for (double fx = 0.5; fx < 1; fx += 0.05) {
        const QPointF point(bounds.x() + fx * bounds.width(), bounds.y() + fy * bounds.height());
        if (outline.contains(point)) return point;
      }
    }
    return bounds.center();
  }
};

}  // namespace

TEST_F(SBShapedProjectTest, ShapedCellsAreFoundByTheirOutlines) {
  auto project = createShapedProject("272");
  ASSERT_NE(project, nullptr);
  EXPECT_TRUE(project->isShapeCustomFrame());
  EXPECT_TRUE(project->isCustomFrame());
  // The test does not set the ratio itself. Creating the project has to bring the shared setting
  // in line with the layout.
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().ratioType(),
            SBFrameFactory::ratioTypeForCustomGrid(*project->frameGrid()));
  // The lookup works in the coordinates of a view, here a quarter of the project's size, so the
  // point and the view size passed with it have to use the same scale.
  const QSizeF view = project->dimension() / 4;
  for (const auto& clip : project->sortedClips()) {
    // Outline names count cells from one and spot IDs from zero, so spot 0 has the outline 272-1.
    const auto outline =
        SBFrameFactory::generatePathForGrid(QStringLiteral("272-%1").arg(clip->spotID().toInt() + 1), view);
    ASSERT_TRUE(outline);
    EXPECT_EQ(project->clipAssetAtPoint(insideOf(*outline), view), clip) << clip->spotID().toStdString();

    // The outline from the factory lies at the cell's place in the view, while framePath starts at
    // the cell's own corner, so its bounds begin at 0, 0.
    const QPainterPath cellOutline = clip->framePath();
    EXPECT_NEAR(cellOutline.boundingRect().x(), 0, 1e-6);
    EXPECT_NEAR(cellOutline.boundingRect().y(), 0, 1e-6);
    EXPECT_GT(cellOutline.boundingRect().width(), 0);
  }
}

// Where a cell's rectangle holds pieces of its neighbours (the far side of a slant, the
// corners around a circle), a tap there finds the neighbour whose shape it falls in.
TEST_F(SBShapedProjectTest, MaskPictureCellsAreFoundByTheirShapesNotTheirRectangles) {
  for (const char* identifier : {"211", "212", "253"}) {
    auto project = createShapedProject(QString::fromLatin1(identifier));
    ASSERT_NE(project, nullptr);
    ASSERT_FALSE(project->isShapeCustomFrame()) << "drawn by its mask picture only";
    const QSizeF view = project->dimension() / 4;
    const QList<QPainterPath> outlines = SBFrameFactory::cellOutlines(*project->frameGrid(), view);
    const auto clips = project->sortedClips();
    ASSERT_EQ(outlines.size(), clips.size()) << identifier;
    int inOtherRectangles = 0;
    for (const auto& clip : clips) {
      const QPainterPath& shape = outlines[clip->spotID().toInt()];
      for (double y = 1; y < view.height(); y += 4) {
        for (double x = 1; x < view.width(); x += 4) {
          const QPointF point(x, y);
          // A sample counts if the points 3 units away along one diagonal are inside too. This
          // leaves out many samples close to an edge, where rounding could decide which cell is
          // found.
          if (!shape.contains(point) || !shape.contains(point + QPointF(3, 3)) ||
              !shape.contains(point - QPointF(3, 3)))
            continue;
          // Adds one for each other cell whose bounding rectangle also holds this point. Without
          // such points a lookup by rectangle would pass as well, so the count has to be above
          // zero at the end.
          for (const auto& other : clips)
            inOtherRectangles += other != clip && outlines[other->spotID().toInt()].boundingRect().contains(point);
          const auto found = project->clipAssetAtPoint(point, view);
          ASSERT_EQ(found ? found->spotID() : QStringLiteral("none"), clip->spotID())
              << identifier << " at " << x << ", " << y;
        }
      }
    }
    EXPECT_GT(inOtherRectangles, 0) << identifier << ": some points lie in another cell's rectangle";
  }
}

TEST_F(SBShapedProjectTest, TheExportOverlayKeepsEmptyShapedCellsFilled) {
  auto project = createShapedProject("272");
  ASSERT_NE(project, nullptr);
  // Black differs from the default white, so a filled cell shows that the overlay uses the
  // project's own background.
  project->setBackgroundColor("0:0:0:1.000000");
  auto recorded = project->clipAssetAtIndex(0);
  recorded->setAudioURL(recorded->generateNewAudioURL());
  // The outline is made at the project's full size because the overlays are sampled in project
  // coordinates, unlike the quarter-size views above.
  const auto outlineAt = [&](const std::shared_ptr<SBClipAsset>& clip) {
    return *SBFrameFactory::generatePathForGrid(QStringLiteral("272-%1").arg(clip->spotID().toInt() + 1),
                                                project->dimension());
  };
  const QImage studio = project->customFrameOverlayImage().uprightBitmap();
  const QImage exported = project->customFrameOverlayImageForExport().uprightBitmap();
  const QPoint inRecorded = insideOf(outlineAt(recorded)).toPoint();
  const QPoint inEmpty = insideOf(outlineAt(project->clipAssetAtIndex(1))).toPoint();
  EXPECT_EQ(studio.pixelColor(inRecorded).alpha(), 0);
  // The studio overlay leaves the empty cell open as well. Filling it belongs to the export
  // overlay.
  EXPECT_EQ(studio.pixelColor(inEmpty).alpha(), 0);
  EXPECT_EQ(exported.pixelColor(inRecorded).alpha(), 0);
  EXPECT_EQ(exported.pixelColor(inEmpty), QColor(Qt::black));
}

// A shaped layout drawn only by its mask picture finds each cell's outline in the
// mask, scaled to the project's size: the outline fills its cell at every size
// (within 1 %: the outline runs a few pixels inside the mask's soft edge).
TEST_F(SBShapedProjectTest, OutlinesFromAMaskPictureMatchTheirCellsAtEverySize) {
  auto project = createShapedProject("211");
  ASSERT_NE(project, nullptr);
  const QVariantMap grid = *project->frameGrid();
  // Both sizes run on the same project, so an outline kept from the first size would no longer fit
  // at the second.
  for (const QSizeF size : {QSizeF(960, 960), QSizeF(1280, 1280)}) {
    project->setDimension(size);
    const QList<QRectF> cells = SBFrameFactory(size).generateFrames(grid, SBVocalyneAsset::gridBorder);
    const auto clips = project->sortedClips();
    ASSERT_EQ(clips.size(), cells.size());
    for (const auto& clip : clips) {
      const QRectF cell = cells[clip->spotID().toInt()];
      // The clip gets the cell computed for the current size before its outline is requested,
      // since the outline is compared with exactly this rectangle.
      clip->setFrame(cell);
      const QRectF outline = clip->framePath().boundingRect();
      const std::string where = std::to_string(int(size.width())) + " cell " + clip->spotID().toStdString();
      // One percent of the width is 9.6 pixels at 960 and 12.8 at 1280.
      const double tolerance = 0.01 * size.width();
      EXPECT_NEAR(outline.width(), cell.width(), tolerance) << where;
      EXPECT_NEAR(outline.height(), cell.height(), tolerance) << where;
      EXPECT_NEAR(outline.x(), 0, tolerance) << where;
      EXPECT_NEAR(outline.y(), 0, tolerance) << where;
    }
  }
}
