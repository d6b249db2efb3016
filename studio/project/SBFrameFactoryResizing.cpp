// Cell resizing by edges, snapping to shared edges, serpentine order and the layout tools.
#include "studio/project/Logging.h"
#include "studio/project/SBFrameFactory.h"

#include "platform/image/GraphicsContext.h"
#include "studio/project/SBGridNumbers.h"

#include <QDebug>
#include <QDir>
#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
// A cell this short or shorter does not shrink at all, whatever its border.
constexpr double smallestShrinkableLength = 10;
// Compared with a cell's length plus one and a half borders, so the cell itself may end up a
// little shorter than this.
constexpr double smallestCellLength = 160;
constexpr double touchingOverlap = 1;
// Differences are cut to whole numbers before this comparison, so the real reach is anything below
// 10.
constexpr int snapDistance = 9;

// Relies on the values of the side constants: left and right must not exceed 3, top and bottom
// must lie above it. edgeLength makes the same assumption.
bool isHorizontal(int side) { return side <= 3; }

// The change is a shift in coordinates, not a growth. For a frame at x 100 and 200 wide, +10 on
// the left gives x 110 and width 190, while +10 on the right gives width 210. Giving two
// neighbours the same change on their facing edges therefore keeps the gap between them.
void moveEdge(QRectF& frame, int side, double change) {
  switch (side) {
    case SBFrameFactory::SideLeft:
      frame.setLeft(frame.left() + change);
      break;
    case SBFrameFactory::SideRight:
      frame.setWidth(frame.width() + change);
      break;
    case SBFrameFactory::SideTop:
      frame.setTop(frame.top() + change);
      break;
    case SBFrameFactory::SideBottom:
      frame.setHeight(frame.height() + change);
      break;
    default:
      break;
  }
}

// An overlap of exactly 1 does not count, so cells that merely touch or differ by rounding are not
// taken for neighbours.
bool overlapsMoreThanOne(const QRectF& frame, const QRectF& probe, bool measureHeight) {
  const QRectF overlap = frame.intersected(probe);
  if (overlap.isNull()) return false;
  return (measureHeight ? overlap.height() : overlap.width()) > touchingOverlap;
}

// Sorts positions by `key` ascending; a tie counts as greater, so tied positions come out reversed.
void sortTiesReversed(QList<int>& positions, const std::function<double(int)>& key, bool descending = false) {
  // Reversing before a stable sort is what turns ties round: positions 0, 1, 2 with equal keys
  // come out as 2, 1, 0.
  std::reverse(positions.begin(), positions.end());
  std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) { return key(a) < key(b); });
  // The descending case turns the whole list again, so tied positions return to the order they
  // came in.
  if (descending) std::reverse(positions.begin(), positions.end());
}

// Reads a list such as "1; 3;x;3" as 1 and 3: parts that are not numbers and repeated indices are
// dropped, and the written order is kept. Callers still have to check the range.
QList<int> indexList(const QString& text) {
  QList<int> indices;
  for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    bool ok = false;
    const int index = part.trimmed().toInt(&ok);
    if (ok && !indices.contains(index)) indices << index;
  }
  return indices;
}

// Edges collected from the rectangles' far sides, merging those within the snap distance.
QList<double> sharedEdges(const QList<QRectF>& rectangles, const std::function<double(const QRectF&)>& farSide) {
  QList<double> edges;
  for (const QRectF& rectangle : rectangles) {
    const double edge = farSide(rectangle);
    const bool known = std::any_of(edges.begin(), edges.end(), [&](double collected) {
      return std::abs(static_cast<long>(collected - edge)) <= snapDistance;
    });
    // Edges are rounded up when stored, and later ones are compared with the rounded value: 320.4
    // is kept as 321, and a following 325 is taken as the same edge.
    if (!known) edges << std::ceil(edge);
  }
  return edges;
}

// The first edge within reach wins, not the nearest: with edges 100 and 110, position 109 gives
// 100. The result thus depends on the order of the rectangles that sharedEdges went through.
std::optional<double> nearbyEdge(const QList<double>& edges, double position) {
  for (const double edge : edges) {
    if (std::abs(static_cast<long>(edge - position)) <= snapDistance) return edge;
  }
  return std::nullopt;
}

// Writes the picture as PNG straight into a file that appears only once it is whole.
bool savePng(const QImage& image, const QString& path) {
  QSaveFile file(path);
  // commit runs only after opening and encoding have succeeded. Otherwise the QSaveFile drops its
  // temporary data when destroyed, and a file already at the path stays as it was.
  return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}

// Cells drawn on white: cleared to transparent, or coloured from the thumbnail colours from `first`.
QImage cellPicture(const QList<QRectF>& cells, QSizeF size, std::optional<int> first) {
  platform::image::GraphicsContext context(size.toSize(), platform::image::PixelLayout::PremultipliedBGRA,
                                           platform::image::Origin::TopLeft);
  context.setFillColor(Qt::white);
  context.fillRect(QRectF(QPointF(0, 0), size));
  const QList<QColor>& colors = SBFrameFactory::thumbnailColors();
  for (qsizetype j = 0; j < cells.size(); ++j) {
    // Tests whether a start was given, not its value, because 0 is a valid start and still means a
    // coloured picture.
    if (first) {
      context.setFillColor(colors[(*first + j) % colors.size()]);
      context.fillRect(cells[j]);
    } else {
      context.clearRect(cells[j]);
    }
  }
  return context.makeImage();
}
}  // namespace

// The default branch serves the bottom side, and an unknown value also comes back as the top.
int SBFrameFactory::flipSide(int side) {
  switch (side) {
    case SideLeft:
      return SideRight;
    case SideRight:
      return SideLeft;
    case SideTop:
      return SideBottom;
    default:
      return SideTop;
  }
}

// Gives the length of the edge being dragged: a left or right edge runs vertically, so its length
// is the frame's height.
double SBFrameFactory::edgeLength(int side, const QRectF& frame) { return side < 4 ? frame.height() : frame.width(); }

// Returns the part of delta the frame can take, with its sign, and not a yes or no. Growing is
// unlimited here. Shrinking stops where length plus 1.5 borders reaches 160: a frame 200 wide with
// border 8 has 200 + 12 - 160 = 52 of room, so -40 on its right side passes whole and -60 becomes
// -52.
double SBFrameFactory::canResizeFrame(const QRectF& frame, double border, double delta, int side) {
  const bool grows = isHorizontal(side) ? (side == SideRight && delta > 0) || (side == SideLeft && delta < 0)
                                        : (side == SideTop && delta < 0) || (side == SideBottom && delta > 0);
  if (grows) return delta;
  const double length = isHorizontal(side) ? frame.width() : frame.height();
  if (length <= smallestShrinkableLength) return 0;
  const double room = length + 1.5 * border - smallestCellLength;
  if (room > std::abs(delta)) return delta;
  // A frame already below the limit has negative room; it is raised to 0, so the frame stays put
  // and is not pushed the other way.
  return std::copysign(std::max(room, 0.0), delta);
}

// Returns a bit set of the sides on which another cell lies. For each side it takes the strip
// between the cell and the frame's edge and looks for a cell in it, at whatever distance. In a
// layout of two cells side by side, the left one gets SideRight alone. An index out of range gives
// 0.
int SBFrameFactory::findAdjacency(const QList<QRectF>& frames, double, int entry) const {
  if (entry < 0 || entry >= frames.size()) return 0;
  const QRectF& frame = frames[entry];
  const double width = dimension_.width();
  const double height = dimension_.height();
  const auto touches = [&](const QRectF& probe, bool measureHeight) {
    return std::any_of(frames.begin(), frames.end(),
                       [&](const QRectF& other) { return overlapsMoreThanOne(other, probe, measureHeight); });
  };
  int sides = 0;
  // The strip starts at the cell's own edge, so the cell does not find itself. At the frame's
  // border the strip has no area and finds nothing.
  if (touches(QRectF(frame.x(), 0, frame.width(), frame.y()), true)) sides |= SideTop;
  if (touches(QRectF(frame.x(), frame.bottom(), frame.width(), height - frame.bottom()), true)) sides |= SideBottom;
  if (touches(QRectF(0, frame.y(), frame.x(), frame.height()), false)) sides |= SideLeft;
  if (touches(QRectF(frame.right(), frame.y(), width - frame.right(), frame.height()), false)) sides |= SideRight;
  return sides;
}

QList<QRectF> SBFrameFactory::findIntersectingFrames(const QList<QRectF>& frames, double, const QRectF& rect,
                                                     int side) {
  QList<QRectF> found;
  for (const QRectF& frame : frames) {
    // The overlap is measured along the edge being moved: height for a left or right side, width
    // for a top or bottom one.
    if (overlapsMoreThanOne(frame, rect, isHorizontal(side))) found << frame;
  }
  return found;
}

int SBFrameFactory::findMixedAdjacency(const QList<QRectF>&, double, int) const { return 0; }

// Moves one side of a cell together with what lies across the border, so that the border keeps its
// width. An index out of range gives nullopt; a move that is not possible gives the frames back
// unchanged. The result keeps the order of the input list.
std::optional<QList<QRectF>> SBFrameFactory::adjustFrames(const QList<QRectF>& frames, const QVariantMap& grid,
                                                          double border, int movingEntry, double by, int side) const {
  if (movingEntry < 0 || movingEntry >= frames.size()) return std::nullopt;
  const double allowed = canResizeFrame(frames[movingEntry], border, by, side);
  // A side without a cell beyond it is the layout's outer edge and must not move.
  if (allowed == 0 || frames.size() == 1 || !(findAdjacency(frames, border, movingEntry) & side)) return frames;
  if (grid.value(SBGridKey::special).toBool()) {
    return adjustMixedFrames(frames, grid, border, movingEntry, allowed, side);
  }
  // Partitions count cells in sorted order, while the frames come in the caller's order; order
  // maps a sorted position to an index in frames.
  const QList<int> order = sortedOrder(frames, grid);
  const int position = static_cast<int>(order.indexOf(movingEntry));
  const QVariantList partitions = grid.value(SBGridKey::partitions).toList();
  const bool distributed = grid.contains(SBGridKey::notEvenly);
  // Runs of sorted positions, one per partition entry.
  QList<QList<int>> runs;
  int partitionOfEntry = -1;
  // With partitions of 2 and 3 cells the runs are positions 0 to 1 and 2 to 4. The end is cut to
  // the number of cells, so partitions that promise more do not read past the list.
  for (int p = 0, start = 0; p < partitions.size() && start < order.size(); ++p) {
    const int end = std::min<int>(start + partitionCellCount(partitions[p], distributed), order.size());
    QList<int> run;
    for (int i = start; i < end; ++i) run << order[i];
    if (position >= start && position < end) partitionOfEntry = p;
    runs << run;
    start = end;
  }
  QList<QRectF> adjusted = frames;
  const bool rowsFirst = grid.value(SBGridKey::rowsFirst).toBool();
  const bool backwards = side == SideLeft || side == SideTop;
  const int opposite = flipSide(side);
  // True when the moved side separates two partitions, such as the bottom of a cell in a grid of
  // rows. Then the whole row has to move with it, and the whole row beyond gives way. Otherwise
  // only two cells within the order change.
  if (rowsFirst != isHorizontal(side)) {
    const int neighbour = partitionOfEntry + (backwards ? -1 : 1);
    if (partitionOfEntry < 0 || neighbour < 0 || neighbour >= runs.size()) return frames;
    // The limits are chained: what the neighbour run allows is offered to the cell's own run, so
    // the final change suits both. Just the last cell of each run is measured, which relies on the
    // cells of a run having the same extent across it.
    const double neighbourChange = canResizeFrame(frames[runs[neighbour].back()], border, allowed, opposite);
    const double change = canResizeFrame(frames[runs[partitionOfEntry].back()], border, neighbourChange, side);
    for (const int index : runs[partitionOfEntry]) moveEdge(adjusted[index], side, change);
    for (const int index : runs[neighbour]) moveEdge(adjusted[index], opposite, change);
    return adjusted;
  }
  const int neighbourPosition = position + (backwards ? -1 : 1);
  if (neighbourPosition < 0 || neighbourPosition >= order.size()) return frames;
  const int neighbour = order[neighbourPosition];
  // The moving cell was already checked when allowed was worked out, so only the neighbour can
  // reduce the change further.
  const double change = canResizeFrame(frames[neighbour], border, allowed, opposite);
  moveEdge(adjusted[neighbour], opposite, change);
  moveEdge(adjusted[movingEntry], side, change);
  return adjusted;
}

// Handles layouts whose cells do not form plain rows or columns. The grid itself lists, for each
// sorted position and side, the sorted positions lying there; these lists replace the partition
// runs used by adjustFrames.
std::optional<QList<QRectF>> SBFrameFactory::adjustMixedFrames(const QList<QRectF>& frames, const QVariantMap& grid,
                                                               double border, int movingEntry, double by,
                                                               int side) const {
  if (!grid.value(SBGridKey::special).toBool()) return std::nullopt;
  if (movingEntry < 0 || movingEntry >= frames.size()) return frames;
  const QList<int> order = sortedOrder(frames, grid);
  const int position = static_cast<int>(order.indexOf(movingEntry));
  const auto sideKey = [](int s) {
    switch (s) {
      case SideLeft:
        return SBGridKey::left;
      case SideRight:
        return SBGridKey::right;
      case SideTop:
        return SBGridKey::top;
      default:
        return SBGridKey::bottom;
    }
  };
  const int opposite = flipSide(side);
  const QVariantList neighbourLists = grid.value(sideKey(side)).toList();
  const QVariantList backLists = grid.value(sideKey(opposite)).toList();
  const auto valid = [&](int sortedIndex) { return sortedIndex >= 0 && sortedIndex < order.size(); };
  // Cells across the moved edge. Indices outside the layout are dropped, and without neighbours no
  // movers are found either, so nothing changes.
  QList<int> neighbours;
  if (position < neighbourLists.size()) {
    for (const int n : indexList(neighbourLists[position].toString())) {
      if (valid(n)) neighbours << n;
    }
  }
  // Cells on the near side of the same border, found by looking back from the neighbours. If cell
  // 0 stands left of a stack of 1 and 2, dragging the left side of 1 finds neighbour 0, whose
  // right list "1;2" makes both 1 and 2 move.
  QList<int> movers;
  for (const int n : neighbours) {
    if (n >= backLists.size()) continue;
    for (const int m : indexList(backLists[n].toString())) {
      if (valid(m) && !movers.contains(m)) movers << m;
    }
  }
  // The change is narrowed through all affected cells before anything moves, because a different
  // shift for one of them would break the common border.
  double change = by;
  const auto limit = [&](const QList<int>& cells, int cellSide) {
    for (const int cell : cells) {
      const double allowed = canResizeFrame(frames[order[cell]], border, change, cellSide);
      if (std::abs(allowed) < std::abs(change)) change = allowed;
    }
  };
  limit(neighbours, opposite);
  limit(movers, side);
  QList<QRectF> adjusted = frames;
  for (const int m : movers) moveEdge(adjusted[order[m]], side, change);
  for (const int n : neighbours) moveEdge(adjusted[order[n]], opposite, change);
  return adjusted.size() == frames.size() ? adjusted : frames;
}

// Closes small gaps and overlaps by pulling edges onto common lines. With rectangles from 0 to
// 320.4 and from 325 to 640, the right edges are 321 and 640: the first widens to 321, the second
// starts at 321 and ends at 640.
QList<QRectF> SBFrameFactory::snapToSharedEdges(const QList<QRectF>& rectangles, const QRectF& bounds) {
  QList<QRectF> clamped;
  for (QRectF rectangle : rectangles) {
    // Left and top are corrected by moving the rectangle with its size, right and bottom by
    // cutting it. The move comes first, since it can push the far edge over the bounds.
    rectangle.moveLeft(std::max(rectangle.x(), bounds.left()));
    rectangle.moveTop(std::max(rectangle.y(), bounds.top()));
    if (rectangle.right() > bounds.right()) rectangle.setRight(bounds.right());
    if (rectangle.bottom() > bounds.bottom()) rectangle.setBottom(bounds.bottom());
    clamped << rectangle;
  }
  // As many edges as the layout has: a fixed number of slots would drop edges of busy layouts.
  const QList<double> rightEdges = sharedEdges(clamped, [](const QRectF& r) { return r.right(); });
  const QList<double> bottomEdges = sharedEdges(clamped, [](const QRectF& r) { return r.bottom(); });
  QList<QRectF> snapped;
  for (const QRectF& rectangle : clamped) {
    // A near side snaps to the far side of some rectangle, which is why only right and bottom
    // edges are collected.
    const double x = nearbyEdge(rightEdges, rectangle.x()).value_or(rectangle.x());
    const double y = nearbyEdge(bottomEdges, rectangle.y()).value_or(rectangle.y());
    // Measured from the snapped x with the old width, so the far edge is looked up where it now
    // lies. Without an edge in reach the size stays.
    const auto right = nearbyEdge(rightEdges, x + rectangle.width());
    const auto bottom = nearbyEdge(bottomEdges, y + rectangle.height());
    snapped << QRectF(x, y, right ? *right - x : rectangle.width(), bottom ? *bottom - y : rectangle.height());
  }
  return snapped;
}

// Returns indices into rectangles band by band, with every second band running backwards. For
// three rows of three cells numbered in reading order this gives 0, 1, 2, 5, 4, 3, 6, 7, 8.
QList<int> SBFrameFactory::serpentineOrder(const QList<QRectF>& rectangles, const QVariantMap& grid) {
  const bool rowsFirst = grid.value(SBGridKey::rowsFirst).toBool();
  const auto major = [&](int i) { return rowsFirst ? rectangles[i].top() : rectangles[i].left(); };
  const auto minor = [&](int i) { return rowsFirst ? rectangles[i].left() : rectangles[i].top(); };
  QList<int> sorted(rectangles.size());
  std::iota(sorted.begin(), sorted.end(), 0);
  // Sorting along the main direction first puts the cells of a band next to each other, so the
  // band sizes can cut the list into runs.
  sortTiesReversed(sorted, major);

  QList<int> bandSizes;
  const QVariantList partitions = grid.value(SBGridKey::partitions).toList();
  // A special grid has no cell counts, only placements, so its bands come from equal start
  // fractions: 0, 0 and 0.5 make one band of 2 and one of 1.
  if (grid.value(SBGridKey::special).toBool()) {
    QList<double> fractions;
    for (const QVariant& placement : partitions) {
      const QXPageFramePartition part = framePartition(placement.toString());
      fractions << (rowsFirst ? part.y : part.x);
    }
    QList<double> bands = fractions;
    // std::unique removes only adjacent repeats, so the fractions must be sorted first.
    std::sort(bands.begin(), bands.end());
    bands.erase(std::unique(bands.begin(), bands.end()), bands.end());
    for (const double band : bands) bandSizes << static_cast<int>(fractions.count(band));
  } else {
    const bool distributed = grid.contains(SBGridKey::notEvenly);
    for (const QVariant& entry : partitions) bandSizes << partitionCellCount(entry, distributed);
  }
  QList<int> order;
  qsizetype next = 0;
  for (qsizetype band = 0; band < bandSizes.size() && next < sorted.size(); ++band) {
    // The last band is cut to the cells that remain. If the bands add up to fewer cells than there
    // are, the result is shorter than the input.
    const qsizetype count = std::min<qsizetype>(bandSizes[band], sorted.size() - next);
    QList<int> run = sorted.mid(next, count);
    sortTiesReversed(run, minor, band % 2 == 1);
    order << run;
    next += count;
  }
  return order;
}

// Writes a plain and a coloured picture of each grid in three sizes to the documents folder, and
// does nothing if there is no such folder.
void SBFrameFactory::drawFrameGraphics() {
  const QUrl documents = URLForDocumentDirectory();
  if (documents.isEmpty()) return;
  const QDir folder(documents.toLocalFile());
  struct Variant {
    double side;
    double border;
    QString device;
    QString resolution;
  };
  const Variant variants[] = {
      {65, 4, {}, {}}, {130, 8, {}, QStringLiteral("@2x")}, {140, 9, QStringLiteral("iPad"), {}}};
  const QVariantList classic = frameGrids();
  for (const bool coloured : {false, true}) {
    for (const Variant& variant : variants) {
      const QSizeF size(variant.side, variant.side);
      const SBFrameFactory engine(size);
      for (qsizetype i = 0; i < classic.size(); ++i) {
        const QVariantMap grid = classic[i].toMap();
        // Each cell is its own rectangle, so sortedArray needs no conversion.
        const std::function<QRectF(const QRectF&)> same = [](const QRectF& r) { return r; };
        const QList<QRectF> cells =
            sortedArray(engine.generateFrames(grid, variant.border), grid, same).value_or(QList<QRectF>{});
        const QString name = QStringLiteral("frame%1%2%3%4.png")
                                 .arg(variant.device)
                                 .arg(i + 1)
                                 .arg(coloured ? QStringLiteral("C") : QString())
                                 .arg(variant.resolution);
        // The colour start is the grid's index from 0, one less than the number in the file name.
        savePng(cellPicture(cells, size, coloured ? std::optional<int>(static_cast<int>(i)) : std::nullopt),
                folder.filePath(name));
      }
    }
  }
}

// Cells are listed as generateFrames returns them, without sorting, each as text of the form "{{x,
// y}, {width, height}}". The text is logged as well as returned.
QString SBFrameFactory::gridJSONForDimension(QSizeF dimension, double border) {
  const SBFrameFactory engine(dimension);
  QJsonArray frames;
  for (const QVariant& entry : frameGrids()) {
    const QVariantMap grid = entry.toMap();
    QJsonArray cells;
    for (const QRectF& cell : engine.generateFrames(grid, border)) {
      cells << QStringLiteral("{{%1, %2}, {%3, %4}}").arg(cell.x()).arg(cell.y()).arg(cell.width()).arg(cell.height());
    }
    frames << QJsonObject{{QStringLiteral("identifier"), grid.value(SBGridKey::identifier).toString()},
                          {QStringLiteral("grids"), cells}};
  }
  const QString json =
      QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("frames"), frames}}).toJson(QJsonDocument::Indented));
  qCInfo(lcProject).noquote() << json;
  return json;
}

// Draws each grid at 640 by 640 with every cell's index written in it, which shows the order
// generateFrames uses.
void SBFrameFactory::test() {
  const QUrl documents = URLForDocumentDirectory();
  if (documents.isEmpty()) return;
  const QDir folder(documents.toLocalFile());
  const QSizeF size(640, 640);
  const SBFrameFactory engine(size);
  QFont font;
  font.setPixelSize(24);
  for (const QVariant& entry : frameGrids()) {
    const QVariantMap grid = entry.toMap();
    platform::image::GraphicsContext context(size.toSize(), platform::image::PixelLayout::PremultipliedBGRA,
                                             platform::image::Origin::TopLeft);
    context.setFillColor(Qt::black);
    context.fillRect(QRectF(QPointF(0, 0), size));
    const QList<QRectF> cells = engine.generateFrames(grid, 5);
    for (qsizetype j = 0; j < cells.size(); ++j) {
      // The fill colour has to change twice per cell, white for the cell and black for its number.
      context.setFillColor(Qt::white);
      context.fillRect(cells[j]);
      context.setFillColor(Qt::black);
      context.drawText(QString::number(j), font, cells[j]);
    }
    savePng(context.makeImage(),
            folder.filePath(QStringLiteral("grid_%1.png").arg(grid.value(SBGridKey::identifier).toString())));
  }
}
