/*
 * Checks how SBFrameFactory turns a layout, held as a QVariantMap of SBGridKey values, into cell
 * rectangles or outlines for a given frame size. The geometry tests build their maps in memory and
 * compare the cells with exact figures for borders, splits, lattices and sorting. The tests on the
 * fixture SBFrameFactoryTest go through layout lists, masks and outline files instead. Each of
 * those but the shipped-catalogue test calls useOwnResources before it asks the factory anything,
 * so that the files it writes, or leaves out, decide the result.
 */
#include "studio/project/SBFrameFactory.h"

#include "studio/project/SBCellOutlineFile.h"
#include "tests/studio/project/GridResourcesTest.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {
// A whole-number partition n cuts its strip n times and so gives n + 1 cells: {2} is a single
// strip of three. A string partition such as "0.25;0.5" gives the cut positions instead. Each
// entry stands for a row, or for a column when `rowsFirst` is false.
QVariantMap classic(const QVariantList& partitions, bool rowsFirst = true) {
  return {{SBGridKey::identifier, QStringLiteral("t")},
          {SBGridKey::partitions, partitions},
          {SBGridKey::rowsFirst, rowsFirst}};
}

const QVariantMap frameFactoryTwoByTwo = classic({1, 1});

// The 2 × 2 lattice with one tall cell on the left and two on the right.
const QVariantMap tallLeft = {
    {SBGridKey::identifier, QStringLiteral("s")},
    {SBGridKey::special, true},
    {SBGridKey::rowsFirst, true},
    {SBGridKey::partitions,
     QVariantList{QStringLiteral("2;2;0;0;1;2"), QStringLiteral("2;2;1;0;1;1"), QStringLiteral("2;2;1;1;1;1")}}};

using Spans = QList<std::pair<double, double>>;
// QRectF::right() is left plus width, without the one less that QRect::right() has, so touching
// cells share a number, as in {0, 333}, {333, 666}. The pairs compare as exact doubles.
Spans horizontalSpans(const QList<QRectF>& cells) {
  Spans spans;
  for (const QRectF& cell : cells) spans.push_back({cell.left(), cell.right()});
  return spans;
}

// GoogleTest does not let TEST and TEST_F share a suite name, so the tests that need no files are
// in a suite of their own, SBFrameFactoryFramesTest.
class SBFrameFactoryTest : public GridResourcesTest {};
}  // namespace

// A border of 10 takes effect as 9 at this size, both around the edge and between cells: (1280 − 3
// × 9) / 2 = 626.5, and the second column starts at 9 + 626.5 + 9 = 644.5. Cells are listed row by
// row, left to right.
TEST(SBFrameFactoryFramesTest, TwoByTwoGetsMarginsAndGapsOfTheEffectiveBorder) {
  EXPECT_EQ(
      SBFrameFactory({1280, 1280}).generateFrames(frameFactoryTwoByTwo, 10),
      (QList<QRectF>{
          {9, 9, 626.5, 626.5}, {644.5, 9, 626.5, 626.5}, {9, 644.5, 626.5, 626.5}, {644.5, 644.5, 626.5, 626.5}}));
  // Here the same 10 takes effect as 6: (960 − 3 × 6) / 2 = 471, with the second column at 6 + 471
  // + 6 = 483.
  EXPECT_EQ(SBFrameFactory({960, 960}).generateFrames(frameFactoryTwoByTwo, 10),
            (QList<QRectF>{{6, 6, 471, 471}, {483, 6, 471, 471}, {6, 483, 471, 471}, {483, 483, 471, 471}}));
}

// A layout of one cell has no gaps, so its inset is the effective border itself. Neither the
// longer side nor the area settles that border alone: 1280 × 1280 gives 9 and 1280 × 720 gives 5,
// while 960 × 960, of the same area as the latter, gives 6.
TEST(SBFrameFactoryFramesTest, EffectiveBorderDependsOnTheFrameSize) {
  struct Case {
    QSizeF size;
    double border;
    double margin;
  };
  const Case cases[] = {{{1280, 1280}, 10, 9}, {{1920, 1080}, 10, 9}, {{1024, 1280}, 10, 9},
                        {{960, 960}, 10, 6},   {{768, 960}, 10, 6},   {{1280, 720}, 10, 5},
                        {{160, 160}, 4, 3},    {{1280, 1280}, 1, 0},  {{1280, 1280}, 0, 0}};
  const QVariantMap single = classic({0});
  for (const Case& c : cases) {
    const QList<QRectF> cells = SBFrameFactory(c.size).generateFrames(single, c.border);
    ASSERT_EQ(cells.size(), 1);
    EXPECT_EQ(cells[0], QRectF(QPointF(0, 0), c.size).adjusted(c.margin, c.margin, -c.margin, -c.margin))
        << c.size.width() << "×" << c.size.height() << " border " << c.border;
  }
  // The 150 goes to generateFramesInternal, not generateFrames, and the corner of the cell shows
  // that the inset stopped at 100.
  const QRectF capped = SBFrameFactory({1280, 1280}).generateFramesInternal(single, 150)[0];
  EXPECT_EQ(capped.topLeft(), QPointF(100, 100)) << "an effective border above 100 counts as 100";
}

// A third of 1000 is 333.33, so the first two columns are 333 wide and the last takes 334, up to
// the right edge.
TEST(SBFrameFactoryFramesTest, EqualSplitsFloorAllButTheLastCell) {
  const SBFrameFactory engine({1000, 1000});
  EXPECT_EQ(horizontalSpans(engine.splitColumns(QRectF(0, 0, 1000, 10), 3)),
            (Spans{{0, 333}, {333, 666}, {666, 1000}}));
  // The effective border of 9 comes off first: 1000 − 4 × 9 = 964, a third of which is 321.33. The
  // cells are 321, 321 and 322 wide, and the last ends at 991, which is 1000 − 9.
  EXPECT_EQ(horizontalSpans(engine.generateFrames(classic({2}), 10)), (Spans{{9, 330}, {339, 660}, {669, 991}}));
  // A third of 1280 is 426.67, and the rows are 426, 426 and 427 high, so the last one ends at
  // 1279.
  const QList<QRectF> rows = engine.splitRows(QRectF(0, 0, 10, 1280), 3);
  EXPECT_EQ(rows, (QList<QRectF>{{0, 0, 10, 426}, {0, 426, 10, 426}, {0, 852, 10, 427}}));
  EXPECT_TRUE(engine.splitRows(QRectF(0, 0, 10, 10), 0).isEmpty());
  // With no height to share out, the first row is the rectangle itself and the others are null
  // rectangles. The list still has the three entries asked for.
  EXPECT_EQ(engine.splitRows(QRectF(0, 5, 10, 0), 3), (QList<QRectF>{{0, 5, 10, 0}, {}, {}}));
}

// The numbers in the string are cut positions measured from the left edge, not widths: 0.25 × 960
// = 240 and 0.5 × 960 = 480, and the last cell takes the rest. Read as widths, they would end the
// second cell at 720.
TEST(SBFrameFactoryFramesTest, UnevenSplitsFollowTheDistributionWhateverNotEvenlySays) {
  const SBFrameFactory engine({960, 100});
  const Spans expected{{0, 240}, {240, 480}, {480, 960}};
  EXPECT_EQ(horizontalSpans(engine.splitColumns(QRectF(0, 0, 960, 100), QStringLiteral("0.25;0.5"))), expected);
  QVariantMap grid = classic({QStringLiteral("0.25;0.5")});
  // The partition being a string is enough for an uneven split, even with `notEvenly` set to
  // false.
  grid.insert(SBGridKey::notEvenly, false);
  EXPECT_EQ(horizontalSpans(engine.generateFrames(grid, 0)), expected);
  EXPECT_EQ(engine.generateFrames(grid, 1), engine.generateFrames(grid, 0)) << "border 1 leaves the cells alone";
}

TEST(SBFrameFactoryFramesTest, ColumnsFirstLayoutsSplitColumnsThenCells) {
  // One full-height column on the left, two cells on the right.
  const QList<QRectF> cells = SBFrameFactory({100, 100}).generateFrames(classic({0, 1}, false), 0);
  EXPECT_EQ(cells, (QList<QRectF>{{0, 0, 50, 100}, {50, 0, 50, 50}, {50, 50, 50, 50}}));
}

// After the two lattice counts, a partition gives x, y, width and height in lattice units, so
// "2;2;0;0;1;2" is one unit wide and two high. Border 11 takes effect as 10 here: a unit is (1000
// − 3 × 10) / 2 = 485, and the tall cell also covers the gap, 485 + 10 + 485 = 980.
TEST(SBFrameFactoryFramesTest, SpecialLatticePlacesCellsByFractions) {
  EXPECT_EQ(SBFrameFactory({1000, 1000}).generateFrames(tallLeft, 11),
            (QList<QRectF>{{10, 10, 485, 980}, {505, 10, 485, 485}, {505, 505, 485, 485}}));
  // Five fields instead of six: none of the numbers read is kept, and the result is one column
  // with zeros for the rest.
  const QXPageFramePartition malformed = SBFrameFactory::framePartition(QStringLiteral("2;2;0;0;1"));
  EXPECT_EQ(malformed.columns, 1);
  EXPECT_EQ(malformed.rows + malformed.x + malformed.y + malformed.width + malformed.height, 0);
  QVariantMap broken = tallLeft;
  broken.insert(SBGridKey::partitions, QVariantList{QStringLiteral("nonsense")});
  // An unreadable partition still yields an entry, a null rectangle, so the number of cells
  // matches the number of partitions.
  EXPECT_EQ(SBFrameFactory({100, 100}).generateFrames(broken, 0), QList<QRectF>{QRectF()});
}

TEST(SBFrameFactoryFramesTest, SortingIsByRowsOrColumnsWithinOnePixelAndReversible) {
  const SBFrameFactory engine({100, 100});
  const QList<QRectF> frames{{50, 0.5, 10, 10}, {0, 50, 10, 10}, {0, 0, 10, 10}};
  const QList<QRectF> byRows = engine.sortedFrames(frames, classic({}, true));
  EXPECT_EQ(byRows, (QList<QRectF>{{0, 0, 10, 10}, {50, 0.5, 10, 10}, {0, 50, 10, 10}}))
      << "tops within one pixel count as one row";
  const QList<QRectF> byColumns = engine.sortedFrames(frames, classic({}, false));
  EXPECT_EQ(byColumns, (QList<QRectF>{{0, 0, 10, 10}, {0, 50, 10, 10}, {50, 0.5, 10, 10}}));
  // Entry i is the place of frames[i] in the sorted list: the first frame went to place 1, the
  // second to 2 and the third to 0. originalSortedFrames uses these places to restore the first
  // order.
  const QList<int> sequence = engine.originalSequence(frames, byRows);
  EXPECT_EQ(sequence, (QList<int>{1, 2, 0}));
  EXPECT_EQ(engine.originalSortedFrames(byRows, sequence), frames);
  EXPECT_EQ(engine.originalSortedFrames(byRows, {0, 7}), QList<QRectF>{byRows[0]})
      << "indices past the end are skipped";
  // A plain search by value would answer 0 for both cells. Each sorted place may be taken once
  // only, or one cell would be restored twice and the other lost.
  const QRectF same(0, 0, 0, 0);
  EXPECT_EQ(engine.originalSequence({same, same}, {same, same}), (QList<int>{0, 1})) << "equal cells keep apart";
}

// Without shape data the mask's "(ratio2)" or "(ratio3)" decides; with shape data only the prefix
// "8_" or "9_" does, and a "(ratio2)" further on is ignored. A layout that is not custom gives -1,
// which keeps it apart from the square class 0.
TEST(SBFrameFactoryFramesTest, RatioOfShapedLayouts) {
  struct Case {
    const char* name;
    QVariantMap grid;
    int expected;
  };
  const auto shaped = [](const char* mask, bool shapeData) {
    return QVariantMap{{SBGridKey::isCustom, true},
                       {SBGridKey::mask, QString::fromLatin1(mask)},
                       {SBGridKey::hasShapeData, shapeData}};
  };
  const Case cases[] = {{"classic", frameFactoryTwoByTwo, -1},
                        {"(ratio2) without shape data", shaped("a(ratio2)", false), 1},
                        {"(ratio3) without shape data", shaped("a(ratio3)", false), 2},
                        {"square without shape data", shaped("a", false), 0},
                        {"8_ with shape data", shaped("8_a", true), 1},
                        {"9_ with shape data", shaped("9_a", true), 2},
                        {"(ratio2) inside a shape-data name", shaped("7_a(ratio2)", true), 0}};
  for (const Case& c : cases) EXPECT_EQ(SBFrameFactory::ratioTypeForCustomGrid(c.grid), c.expected) << c.name;
}

// Only the first and last parts are kept, and the last is written as a plain number.
TEST(SBFrameFactoryFramesTest, CellIdentifiersDropLeadingZerosAndMiddleParts) {
  EXPECT_EQ(SBFrameFactory::gridIdentifierWithGridID(QStringLiteral("271-03")), QStringLiteral("271-3"));
  EXPECT_EQ(SBFrameFactory::gridIdentifierWithGridID(QStringLiteral("a-b-12")), QStringLiteral("a-12"));
}

// Sixty layouts run from "0" to "112", so an identifier is not a position in the list.
TEST_F(SBFrameFactoryTest, ShippedCatalogueListsClassicAndShapedLayouts) {
  const QVariantList classicList = SBFrameFactory::frameGrids();
  ASSERT_EQ(classicList.size(), 60);
  EXPECT_EQ(classicList.front().toMap().value(SBGridKey::identifier), QStringLiteral("0"));
  EXPECT_EQ(classicList.back().toMap().value(SBGridKey::identifier), QStringLiteral("112"));
  int index = -1;
  ASSERT_TRUE(SBFrameFactory::frameWithIdentifier(QStringLiteral("21"), &index)) << "unlisted but reachable";
  EXPECT_GT(index, 0);
  EXPECT_FALSE(SBFrameFactory::frameWithIdentifier(QStringLiteral("no such layout")));

  const auto ratiosOf = [](const QVariantList& list) {
    QSet<int> ratios;
    for (const QVariant& grid : list) ratios << SBFrameFactory::ratioTypeForCustomGrid(grid.toMap());
    return ratios;
  };
  // The ratio type asked for is one above the class that ratioTypeForCustomGrid gives. Comparing
  // whole sets also fails on an empty list or a single layout of another class.
  EXPECT_EQ(ratiosOf(SBFrameFactory::customFrameGridsForRatioType(1)), QSet<int>{0});
  EXPECT_EQ(ratiosOf(SBFrameFactory::customFrameGridsForRatioType(2)), QSet<int>{1});
  EXPECT_EQ(ratiosOf(SBFrameFactory::customFrameGridsForRatioType(3)), QSet<int>{2});
  const QVariantList tall = SBFrameFactory::customFrameGridsForRatioType(3);
  EXPECT_EQ(tall.front().toMap().value(SBGridKey::identifier), QStringLiteral("291")) << "group 9 comes first";
}

TEST_F(SBFrameFactoryTest, MissingOrUnreadableListsGiveNoCatalogue) {
  const QString root = useOwnResources();
  EXPECT_FALSE(SBFrameFactory::allFrameGrids());
  EXPECT_TRUE(SBFrameFactory::frameGrids().isEmpty());
  EXPECT_TRUE(SBFrameFactory::customFrameGridsForRatioType(1).isEmpty());

  // A list cut off in the middle of a key counts as no list at all, not as an empty or partial
  // one.
  QFile broken(root + QStringLiteral("/frameGrids.plist"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("<plist><dict><key>grids");
  broken.close();
  EXPECT_FALSE(SBFrameFactory::allFrameGrids());
}

TEST_F(SBFrameFactoryTest, LookupFindsTheFirstOfTwoLayoutsWithOneIdentifier) {
  const QString root = useOwnResources();
  const QVariantMap first{{SBGridKey::identifier, QStringLiteral("5")}, {SBGridKey::partitions, QVariantList{0}}};
  const QVariantMap second{{SBGridKey::identifier, QStringLiteral("5")}, {SBGridKey::partitions, QVariantList{1}}};
  writeList(root, QStringLiteral("frameGrids"), {{QStringLiteral("grids"), QVariantList{first, second}}});
  EXPECT_EQ(SBFrameFactory::frameWithIdentifier(QStringLiteral("5")), first);
  EXPECT_EQ(SBFrameFactory::allFrameGrids()->size(), 2) << "a missing custom list adds nothing";
}

// Each cell's outline starts at x = 100 times its number, so the position of a path tells which
// file it came from.
TEST_F(SBFrameFactoryTest, AMissingOrUnreadableOutlineFileShiftsTheLaterOnesUp) {
  const QString root = useOwnResources();
  for (const int cell : {1, 2, 4}) {
    QPainterPath square;
    square.addRect(cell * 100, 0, 100, 1024);
    ASSERT_TRUE(SBCellOutlineFile::write(square, root + QStringLiteral("/x-%1.dat").arg(cell)));
  }
  QFile corrupt(root + QStringLiteral("/x-3.dat"));
  ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
  corrupt.write("vocalyne-outline 1\nM 1 nonsense\n");
  corrupt.close();
  const QVariantMap grid{{SBGridKey::identifier, QStringLiteral("x")},
                         {SBGridKey::isCustom, true},
                         {SBGridKey::hasShapeData, true},
                         {SBGridKey::gridCount, 4}};
  const auto outlines = SBFrameFactory::generatePaths(grid, QSizeF(512, 2048));
  ASSERT_TRUE(outlines);
  ASSERT_EQ(outlines->size(), 3);
  // Outlines are drawn on a 1024 × 1024 square and scaled on each axis separately: x by 512 /
  // 1024, so 400 becomes 200 and the width 50, and y by 2048 / 1024. Index 2 holds cell 4, so an
  // index is no cell number once a file drops out.
  EXPECT_EQ(outlines->at(2).boundingRect(), QRectF(200, 0, 50, 2048)) << "the fourth outline, scaled to the size";
  EXPECT_EQ(SBFrameFactory({512, 2048}).generateFrames(grid, 10).size(), 3);
  EXPECT_FALSE(SBFrameFactory::generatePathForGrid(QStringLiteral("x-3"), QSizeF(512, 512)));
  // "x-04" is looked up as "x-4", the name the file was written under.
  EXPECT_TRUE(SBFrameFactory::generatePathForGrid(QStringLiteral("x-04"), QSizeF(512, 512)));
  EXPECT_FALSE(SBFrameFactory::generatePathForGrid(QString(), QSizeF(512, 512)));
}

TEST_F(SBFrameFactoryTest, IdentifiersReachingOutsideTheResourcesFindNothing) {
  const QString root = useOwnResources();
  QDir().mkpath(root + QStringLiteral("/inner"));
  QPainterPath square;
  square.addRect(0, 0, 10, 10);
  ASSERT_TRUE(SBCellOutlineFile::write(square, home.path() + QStringLiteral("/outside-1.dat")));
  ASSERT_TRUE(SBCellOutlineFile::write(square, root + QStringLiteral("/inner/x-1.dat")));
  EXPECT_FALSE(SBFrameFactory::generatePathForGrid(QStringLiteral("../outside-1"), QSizeF(10, 10)));
  // This file lies below the resource folder, so a slash in the identifier is enough to find
  // nothing.
  EXPECT_FALSE(SBFrameFactory::generatePathForGrid(QStringLiteral("inner/x-1"), QSizeF(10, 10)));
  const QVariantMap grid{
      {SBGridKey::identifier, QStringLiteral("../outside")}, {SBGridKey::isCustom, true}, {SBGridKey::gridCount, 1}};
  // The whole-layout call answers with an empty list here, where the single-cell call gives no
  // path.
  EXPECT_TRUE(SBFrameFactory::generatePaths(grid, QSizeF(10, 10))->isEmpty());
}

TEST_F(SBFrameFactoryTest, ShapedLayoutsWithoutMaskOrOutlinesHaveNoCells) {
  useOwnResources();
  const QVariantMap grid{{SBGridKey::identifier, QStringLiteral("y")},
                         {SBGridKey::isCustom, true},
                         {SBGridKey::mask, QStringLiteral("absent")},
                         {SBGridKey::gridCount, 2}};
  EXPECT_FALSE(SBFrameFactory({960, 960}).generateCustomFrames(grid));
  EXPECT_FALSE(SBFrameFactory({960, 960}).generateCustomFrames(frameFactoryTwoByTwo)) << "not shaped";
}

TEST_F(SBFrameFactoryTest, AnUnreadableMaskPictureLeavesTheCellsToTheOutlines) {
  const QString root = useOwnResources();
  QFile corrupt(root + QStringLiteral("/broken.png"));
  ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
  // Starts like a PNG signature, so the file exists under the mask's name but holds no picture.
  corrupt.write("\x89PNG not really");
  corrupt.close();
  QPainterPath half;
  half.addRect(0, 0, 512, 1024);
  ASSERT_TRUE(SBCellOutlineFile::write(half, root + QStringLiteral("/z-1.dat")));
  const QVariantMap grid{{SBGridKey::identifier, QStringLiteral("z")},
                         {SBGridKey::isCustom, true},
                         {SBGridKey::mask, QStringLiteral("broken")},
                         {SBGridKey::gridCount, 1}};
  // The outline covers the left half of its 1024 square, which scales to 480 × 960. The border of
  // 10 does not inset a cell taken from an outline.
  EXPECT_EQ(SBFrameFactory({960, 960}).generateFrames(grid, 10), QList<QRectF>{QRectF(0, 0, 480, 960)});
}
