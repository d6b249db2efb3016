/*
 * Checks how cells change and are ordered after a layout has been generated: moving edges, finding
 * neighbours, closing gaps and walking the rows in turn. Most tests generate cells from a small
 * layout and feed them, with the same layout and border, back into the engine, comparing the
 * result with the untouched cells. The last test runs the drawing tools first and then reads the
 * pictures they left in the document directory, so that order matters.
 */
#include "studio/project/SBFrameFactory.h"

#include "tests/studio/project/GridResourcesTest.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
// Two rows with one divider each, which makes four cells: 0 and 1 on top, 2 and 3 below. It needs
// no catalogue, so tests using it can do without the fixture.
const QVariantMap twoByTwo = {{SBGridKey::identifier, QStringLiteral("3")},
                              {SBGridKey::rowsFirst, true},
                              {SBGridKey::partitions, QVariantList{1, 1}}};

// The templates work on any item type and reach its rectangle through callbacks. Here the items
// are rectangles, so reading returns the item itself.
std::function<QRectF(const QRectF&)> itself() {
  return [](const QRectF& rect) { return rect; };
}
// The writing counterpart: it gets the old item and its new rectangle, and the new rectangle is
// the whole new item.
std::function<QRectF(const QRectF&, const QRectF&)> replaced() {
  return [](const QRectF&, const QRectF& rect) { return rect; };
}

class SBFrameFactoryResizingTest : public GridResourcesTest {};
}  // namespace

TEST(SBFrameFactoryEdgesTest, ShrinkingStopsAtTheSmallestCellAndGrowingIsFree) {
  struct Case {
    const char* name;
    QRectF frame;
    double delta;
    int side;
    double allowed;
  };
  // A positive delta moves an edge right or down, so it shrinks a cell at its left or top edge and
  // enlarges it at the right or bottom. Shrinking is limited to length + 15 − 160: 155 for 300 and
  // 55 for 200. For 10 that is negative and the answer is 0.
  const Case cases[] = {
      {"right edge in by 200 stops at 300 + 15 − 160", {0, 0, 300, 300}, -200, SBFrameFactory::SideRight, -155},
      {"right edge in by 100 is allowed", {0, 0, 300, 300}, -100, SBFrameFactory::SideRight, -100},
      {"a cell 10 wide cannot shrink", {0, 0, 10, 300}, 5, SBFrameFactory::SideLeft, 0},
      {"left edge out grows", {0, 0, 10, 300}, -500, SBFrameFactory::SideLeft, -500},
      {"top edge down shrinks the height", {0, 0, 300, 200}, 100, SBFrameFactory::SideTop, 55},
      {"bottom edge down grows", {0, 0, 300, 200}, 100, SBFrameFactory::SideBottom, 100},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SBFrameFactory::canResizeFrame(c.frame, 10, c.delta, c.side), c.allowed) << c.name;
  }
  // Left and right are 1 and 2, top and bottom 4 and 8 in either direction; 0, which is no side,
  // gives 4.
  const std::pair<int, int> flips[] = {{1, 2}, {2, 1}, {4, 8}, {8, 4}, {0, 4}};
  for (const auto& [side, opposite] : flips) EXPECT_EQ(SBFrameFactory::flipSide(side), opposite) << side;
  // A right edge runs vertically and has the cell's height, 70; a top edge has its width, 30.
  EXPECT_EQ(SBFrameFactory::edgeLength(SBFrameFactory::SideRight, QRectF(0, 0, 30, 70)), 70);
  EXPECT_EQ(SBFrameFactory::edgeLength(SBFrameFactory::SideTop, QRectF(0, 0, 30, 70)), 30);
}

TEST(SBFrameFactoryEdgesTest, AdjacencyAndIntersectionsIgnoreTouchesOfOnePixel) {
  const SBFrameFactory engine({1280, 1280});
  const QList<QRectF> cells = engine.generateFrames(twoByTwo, 10);
  // The sides with neighbours come back as combined bits. An index past the last cell, such as 4
  // below, gives 0 and no failure.
  EXPECT_EQ(engine.findAdjacency(cells, 10, 0), SBFrameFactory::SideRight | SBFrameFactory::SideBottom);
  EXPECT_EQ(engine.findAdjacency(cells, 10, 3), SBFrameFactory::SideLeft | SBFrameFactory::SideTop);
  EXPECT_EQ(engine.findAdjacency(cells, 10, 4), 0);
  // The frames cover x 0 to 10 and 10.5 to 20.5. The probe from 9.5 to 11.5 overlaps them by 0.5
  // and exactly 1, and neither is enough. The probe from 5 to 15 overlaps by 5 and 4.5, so both
  // count.
  const QList<QRectF> frames{{0, 0, 10, 10}, {10.5, 0, 10, 10}};
  // Vertical sides measure the overlap's width, horizontal sides its height.
  EXPECT_EQ(SBFrameFactory::findIntersectingFrames(frames, 0, QRectF(9.5, 0, 2, 5), SBFrameFactory::SideTop),
            QList<QRectF>{})
      << "overlaps one wide or less do not count";
  EXPECT_EQ(SBFrameFactory::findIntersectingFrames(frames, 0, QRectF(5, 0, 10, 5), SBFrameFactory::SideTop), frames);
  // The same narrow probe now counts for both frames, because the measure is the overlap's height
  // of 5.
  EXPECT_EQ(SBFrameFactory::findIntersectingFrames(frames, 0, QRectF(9.5, 0, 2, 5), SBFrameFactory::SideRight), frames);
}

TEST(SBFrameFactoryEdgesTest, DraggingAnEdgeBetweenRowsMovesTheWholeRows) {
  const SBFrameFactory engine({1280, 1280});
  const QList<QRectF> cells = engine.generateFrames(twoByTwo, 10);
  // Only cell 0 is named, but the layout puts rows first, so its bottom edge is the divider across
  // the full width. Cell 1 has to follow, and the outer edges must stay.
  const auto moved = engine.adjustFrames(cells, twoByTwo, 10, 0, 40, SBFrameFactory::SideBottom);
  ASSERT_TRUE(moved);
  for (const int top : {0, 1}) {
    EXPECT_EQ((*moved)[top].bottom(), cells[top].bottom() + 40);
    EXPECT_EQ((*moved)[top].top(), cells[top].top());
  }
  for (const int bottom : {2, 3}) {
    EXPECT_EQ((*moved)[bottom].top(), cells[bottom].top() + 40);
    EXPECT_EQ((*moved)[bottom].bottom(), cells[bottom].bottom());
  }
}

TEST(SBFrameFactoryEdgesTest, DraggingAnEdgeWithinARowMovesOnlyTheNeighbour) {
  const SBFrameFactory engine({1280, 1280});
  const QList<QRectF> cells = engine.generateFrames(twoByTwo, 10);
  // Growing cell 0 is unlimited in itself; it is the shrinking neighbour that cuts the requested
  // 1000 down. The second row has its own divider and must not move.
  const auto moved = engine.adjustFrames(cells, twoByTwo, 10, 0, 1000, SBFrameFactory::SideRight);
  ASSERT_TRUE(moved);
  // The neighbour (626.5 wide) can give up 626.5 + 15 − 160.
  EXPECT_EQ((*moved)[0].right(), cells[0].right() + 481.5);
  EXPECT_EQ((*moved)[1].left(), cells[1].left() + 481.5);
  EXPECT_EQ((*moved)[2], cells[2]);
  // A side without a neighbour returns the cells unchanged, whereas an index outside the list
  // returns no value. Callers can tell the two apart.
  EXPECT_EQ(engine.adjustFrames(cells, twoByTwo, 10, 0, 50, SBFrameFactory::SideLeft), cells) << "no neighbour there";
  EXPECT_FALSE(engine.adjustFrames(cells, twoByTwo, 10, 9, 50, SBFrameFactory::SideLeft));
}

TEST_F(SBFrameFactoryResizingTest, SpecialLayoutsMoveTheirListedNeighbours) {
  const QVariantMap tallLeft = *SBFrameFactory::frameWithIdentifier(QStringLiteral("107"));
  const SBFrameFactory engine({1000, 1000});
  const QList<QRectF> cells = engine.generateFrames(tallLeft, 11);
  // One tall cell borders two stacked ones on its right, so both left edges have to follow by the
  // same 60 or a gap or overlap would open.
  const auto moved = engine.adjustFrames(cells, tallLeft, 11, 0, 60, SBFrameFactory::SideRight);
  ASSERT_TRUE(moved);
  EXPECT_EQ((*moved)[0].right(), cells[0].right() + 60);
  EXPECT_EQ((*moved)[1].left(), cells[1].left() + 60);
  EXPECT_EQ((*moved)[2].left(), cells[2].left() + 60);
  EXPECT_EQ((*moved)[1].right(), cells[1].right());
  // A layout that is not special has no listed neighbours, so this path gives no result for it.
  EXPECT_FALSE(engine.adjustMixedFrames(cells, twoByTwo, 11, 0, 60, SBFrameFactory::SideRight));
  EXPECT_EQ(engine.findMixedAdjacency(cells, 11, 0), 0);
}

TEST(SBFrameFactoryEdgesTest, SnappingClosesGapsEvenWithManyEdges) {
  // Twelve columns 90 wide with gaps of 9: more distinct edges than a fixed table of ten would hold.
  QList<QRectF> columns;
  // Column i runs from 9 + 99i to 99 + 99i, and the next starts 9 further on. Together they have
  // 24 distinct vertical edges, none shared.
  for (int i = 0; i < 12; ++i) columns << QRectF(9 + i * 99, 5, 90, 200);
  const QRectF bounds(0, 0, 1200, 200);
  const QList<QRectF> snapped = SBFrameFactory::adjustFramesToZeroBorder<QRectF>(columns, bounds, itself(), replaced());
  ASSERT_EQ(snapped.size(), 12);
  for (int i = 0; i + 1 < 12; ++i) EXPECT_EQ(snapped[i].right(), snapped[i + 1].left()) << "columns " << i;
  // The columns reach from y 5 to 205, beyond the bounds' height of 200.
  EXPECT_EQ(snapped.back().bottom(), 200) << "clamped into the bounds";
  // A single frame has no gap to close and comes back as it was, and so does the whole list when
  // the callback that reads rectangles is empty.
  EXPECT_EQ(SBFrameFactory::adjustFramesToZeroBorder<QRectF>(columns.mid(0, 1), bounds, itself(), replaced()),
            columns.mid(0, 1));
  EXPECT_EQ(SBFrameFactory::adjustFramesToZeroBorder<QRectF>(columns, bounds, {}, replaced()), columns);
}

TEST(SBFrameFactoryEdgesTest, SerpentineOrderReversesEveryOtherRow) {
  const QList<QRectF> cells = SBFrameFactory({100, 100}).generateFrames(twoByTwo, 0);
  const auto order = SBFrameFactory::sortedArray<QRectF>(cells, twoByTwo, itself());
  ASSERT_TRUE(order);
  // The second row is walked from right to left, so cell 3 comes before cell 2 and each step goes
  // to an adjacent cell.
  EXPECT_EQ(*order, (QList<QRectF>{cells[0], cells[1], cells[3], cells[2]}));
  EXPECT_FALSE(SBFrameFactory::sortedArray<QRectF>(cells, twoByTwo, {}));
}

TEST_F(SBFrameFactoryResizingTest, ToolsWriteThumbnailsPicturesAndJson) {
  SBFrameFactory::drawFrameGraphics();
  SBFrameFactory::test();
  const QDir documents(SBFrameFactory::URLForDocumentDirectory().toLocalFile());
  for (const char* name : {"frame1.png", "frame60C.png", "frame1@2x.png", "frameiPad1C.png", "grid_0.png"}) {
    EXPECT_TRUE(documents.exists(QString::fromLatin1(name))) << name;
  }
  // The @2x picture is 130 pixels wide, which places the cell centres of a 2×2 layout near 32 and
  // 97.
  EXPECT_EQ(QImage(documents.filePath(QStringLiteral("frame1@2x.png"))).size(), QSize(130, 130));

  // Layout i colours its j-th cell in serpentine order with thumbnail colour (i + j) mod 4:
  // rows run left to right, then right to left (columns top down, then bottom up).
  const QList<QColor>& colour = SBFrameFactory::thumbnailColors();
  const struct {
    const char* file;
    QList<QPoint> centres;
    QList<QColor> colours;
  } coloured[] = {
      {"frame4C@2x.png", {{32, 32}, {97, 32}, {32, 97}, {97, 97}}, {colour[3], colour[0], colour[2], colour[1]}},
      {"frame11C@2x.png",
       {{22, 32}, {65, 32}, {108, 32}, {22, 97}, {65, 97}, {108, 97}},
       {colour[2], colour[3], colour[0], colour[3], colour[2], colour[1]}},
      {"frame12C@2x.png",
       {{32, 22}, {32, 65}, {32, 108}, {97, 22}, {97, 65}, {97, 108}},
       {colour[3], colour[0], colour[1], colour[0], colour[3], colour[2]}},
  };
  for (const auto& picture : coloured) {
    const QImage image(documents.filePath(QString::fromLatin1(picture.file)));
    ASSERT_FALSE(image.isNull()) << picture.file;
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white)) << picture.file << ": the border stays white";
    for (qsizetype k = 0; k < picture.centres.size(); ++k) {
      EXPECT_EQ(image.pixelColor(picture.centres[k]), picture.colours[k])
          << picture.file << " cell at " << picture.centres[k].x() << "," << picture.centres[k].y();
    }
  }
  const QImage plain(documents.filePath(QStringLiteral("frame4@2x.png")));
  EXPECT_EQ(plain.pixelColor(1, 1), QColor(Qt::white));
  EXPECT_EQ(plain.pixelColor(97, 97).alpha(), 0) << "the plain pass leaves the cells transparent";

  const QJsonObject json =
      QJsonDocument::fromJson(SBFrameFactory::gridJSONForDimension({1280, 1280}, 10).toUtf8()).object();
  const QJsonArray frames = json.value(QStringLiteral("frames")).toArray();
  // Text that is not valid JSON gives an empty list here, so the test stops before it indexes
  // frames[3].
  ASSERT_EQ(frames.size(), 60);
  // Index 3 is again the 2×2 layout. Two cells of 626.5 and three gaps of 9 fill the side: 1253 +
  // 27 = 1280.
  EXPECT_EQ(frames[3].toObject().value(QStringLiteral("grids")).toArray().first().toString(),
            QStringLiteral("{{9, 9}, {626.5, 626.5}}"));
}
