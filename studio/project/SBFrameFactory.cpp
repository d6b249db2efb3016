/*
 * Turns grid descriptions, read as maps from two bundled property lists, into cell rectangles and
 * outlines for a frame. A lookup hands out a grid map; generateFrames scales the border to the
 * frame size, and generateFramesInternal then sends the map down one of three paths: mixed
 * placements, shaped cells, or bands that are split into cells. The mixed and banded paths first
 * lay cells out edge to edge and then inset them for the border, whereas shaped cells take no
 * border. The only instance state is dimension_, which must be set before rectangles are
 * generated. The catalogue is rebuilt on each lookup, as no copy is kept here.
 */
#include "studio/project/SBFrameFactory.h"
#include "studio/project/Logging.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/StandardPaths.h"
#include "studio/project/SBCellOutlineFile.h"
#include "studio/project/SBGridNumbers.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace platform::image;

namespace {
constexpr auto frameGridsName = "frameGrids";
constexpr auto customGridsName = "customGrids";
constexpr auto listType = "plist";
constexpr auto gridsKey = "grids";
constexpr auto outlineType = "dat";
constexpr auto maskType = "png";
constexpr int customGroupCount = 9;
// Upper limit for a border; clampedBorderChange keeps the sum of border and change between 0 and
// this value.
constexpr double largestBorder = 100;

// Identifiers of the classic list, in the ranges the layout picker shows.
const QSet<QString>& classicIdentifiers() {
  // Built once, on first use. The identifiers are kept as strings because frameGrids compares them
  // with the text form of a grid's identifier.
  static const QSet<QString> identifiers = [] {
    QSet<QString> ids;
    const std::pair<int, int> ranges[] = {{0, 20},  {23, 32}, {37, 39}, {43, 43},  {47, 47},  {52, 57},
                                          {68, 69}, {78, 80}, {82, 82}, {97, 102}, {107, 112}};
    for (const auto& [first, last] : ranges) {
      // Both ends of a range belong to it, so {23, 32} adds ten identifiers and {43, 43} adds one.
      for (int id = first; id <= last; ++id) ids.insert(QString::number(id));
    }
    return ids;
  }();
  return identifiers;
}

QString customGroupKey(int group) { return QStringLiteral("group%1").arg(group); }

// The property-list format numbers the log line reports: XML 100, binary 200.
int listFormat(const QString& path) {
  QFile file(path);
  // Binary property lists start with the bytes "bplist". A file that cannot be opened reports 100,
  // like an XML one.
  return file.open(QIODevice::ReadOnly) && file.read(6) == "bplist" ? 200 : 100;
}

std::optional<QVariantMap> readList(const QString& name) {
  const QString path = platform::foundation::Bundle::main().pathForResource(name, listType);
  // A list that is absent gives none without a log line; only one that exists but cannot be used
  // is logged below.
  if (path.isEmpty() || !QFileInfo(path).isFile()) return std::nullopt;
  const std::optional<QVariant> list = platform::foundation::PropertyList::read(path);
  // The type is checked because toMap on another kind of value would quietly give an empty map,
  // which callers could not tell from an empty list.
  if (!list || list->typeId() != QMetaType::QVariantMap) {
    qCWarning(lcProject).noquote()
        << QStringLiteral("Error reading plist: %1, format: %2")
               .arg(QStringLiteral("%1 is not a readable dictionary").arg(QFileInfo(path).fileName()))
               .arg(listFormat(path));
    return std::nullopt;
  }
  return list->toMap();
}

QString outlineName(const QString& identifier, long cell) { return QStringLiteral("%1-%2").arg(identifier).arg(cell); }

std::optional<QPainterPath> readOutline(const QString& name, QSizeF size) {
  const std::optional<QPainterPath> outline =
      SBCellOutlineFile::read(platform::foundation::Bundle::main().pathForResource(name, outlineType));
  if (!outline) return std::nullopt;
  // Width and height are scaled separately, so an outline stretches with a frame that is not
  // square: a point halfway across the unit square lands halfway across the frame.
  return QTransform::fromScale(size.width() / SBCellOutlineFile::unitSide, size.height() / SBCellOutlineFile::unitSide)
      .map(*outline);
}

bool isSize(QSizeF size, double width, double height) { return size.width() == width && size.height() == height; }

double clampedBorderChange(double border, double delta) {
  // Returns the part of delta that fits the limits, not the new border: border 90 with delta 20
  // gives 10, and border 5 with delta -8 gives -5.
  if (border + delta > largestBorder) return largestBorder - border;
  if (border + delta < 0) return -border;
  return delta;
}
}  // namespace

std::optional<QVariantList> SBFrameFactory::allFrameGrids() {
  const std::optional<QVariantMap> classic = readList(frameGridsName);
  // The classic list is required and the custom one is optional: without the first there is no
  // catalogue at all, without the second the classic grids stand alone.
  if (!classic) return std::nullopt;
  QVariantList catalogue = classic->value(gridsKey).toList();
  const std::optional<QVariantMap> custom = readList(customGridsName);
  // Groups follow the classic grids in number order. frameWithIdentifier reports positions in this
  // combined list, so changing the order changes those indexes.
  for (int group = 1; custom && group <= customGroupCount; ++group) {
    catalogue << custom->value(customGroupKey(group)).toList();
  }
  return catalogue;
}

QVariantList SBFrameFactory::frameGrids() {
  QVariantList classic;
  for (const QVariant& grid : allFrameGrids().value_or(QVariantList{})) {
    // The filter runs over the whole catalogue, so a grid from the custom list passes too if its
    // identifier is in the set.
    if (classicIdentifiers().contains(grid.toMap().value(SBGridKey::identifier).toString())) classic << grid;
  }
  return classic;
}

QVariantList SBFrameFactory::customFrameGridsForRatioType(int ratioType) {
  // The order of the numbers is the order of the result: for type 3, the grids of group9 come
  // before those of group3. Types other than 2 and 3 share the default groups.
  QList<int> groups;
  switch (ratioType) {
    case 3:
      groups = {9, 3};
      break;
    case 2:
      groups = {8, 2};
      break;
    default:
      groups = {7, 1, 4, 5, 6};
  }
  QVariantList shaped;
  const std::optional<QVariantMap> custom = readList(customGridsName);
  if (!custom) return shaped;
  for (const int group : groups) shaped << custom->value(customGroupKey(group)).toList();
  return shaped;
}

std::optional<QVariantMap> SBFrameFactory::frameWithIdentifier(const QString& identifier) {
  return frameWithIdentifier(identifier, nullptr);
}

std::optional<QVariantMap> SBFrameFactory::frameWithIdentifier(const QString& identifier, int* index) {
  const QVariantList catalogue = allFrameGrids().value_or(QVariantList{});
  for (qsizetype i = 0; i < catalogue.size(); ++i) {
    const QVariantMap grid = catalogue[i].toMap();
    // The first match wins if an identifier occurs twice. When nothing matches, index is left
    // untouched, so callers must look at the result before using it.
    if (grid.value(SBGridKey::identifier).toString() == identifier) {
      if (index) *index = static_cast<int>(i);
      return grid;
    }
  }
  return std::nullopt;
}

int SBFrameFactory::ratioTypeForCustomGrid(const QVariantMap& grid) {
  if (!grid.value(SBGridKey::isCustom).toBool()) return -1;
  const QString mask = grid.value(SBGridKey::mask).toString();
  // Grids with shape data are told apart by the prefix of their mask name, the others by a ratio
  // marker anywhere in it. The result is not an argument for customFrameGridsForRatioType, which
  // numbers its cases differently.
  if (grid.value(SBGridKey::hasShapeData).toBool()) {
    if (mask.startsWith(QLatin1String("8_"))) return 1;
    if (mask.startsWith(QLatin1String("9_"))) return 2;
    return 0;
  }
  if (mask.contains(QLatin1String("(ratio2)"))) return 1;
  if (mask.contains(QLatin1String("(ratio3)"))) return 2;
  return 0;
}

QUrl SBFrameFactory::URLForDocumentDirectory() {
  const QString documents = platform::foundation::StandardPaths::documents();
  return documents.isEmpty() ? QUrl() : QUrl::fromLocalFile(documents);
}

std::optional<QList<QPainterPath>> SBFrameFactory::generatePaths(const QVariantMap& grid, QSizeF size) {
  const long count = grid.value(SBGridKey::gridCount).toLongLong();
  if (!grid.value(SBGridKey::isCustom).toBool() || count <= 0) return std::nullopt;
  const QString identifier = grid.value(SBGridKey::identifier).toString();
  QList<QPainterPath> outlines;
  // Cell numbers in outline names start at 1. A cell whose outline cannot be read is skipped, so
  // the list can be shorter than gridCount and later outlines then move up a place.
  for (long cell = 1; cell <= count; ++cell) {
    if (auto outline = readOutline(outlineName(identifier, cell), size)) outlines << *outline;
  }
  return outlines;
}

QString SBFrameFactory::gridIdentifierWithGridID(const QString& gridID) {
  const QStringList parts = gridID.split(QLatin1Char('-'));
  // Only the first and last parts count, so "a-b-3" becomes "a-3". Without a hyphen, the one part
  // serves as both.
  return outlineName(parts.front(), SBGridNumbers::integerValue(parts.back()));
}

std::optional<QPainterPath> SBFrameFactory::generatePathForGrid(const QString& gridID, QSizeF pageSize) {
  if (gridID.isEmpty()) return std::nullopt;
  return readOutline(gridIdentifierWithGridID(gridID), pageSize);
}

int SBFrameFactory::partitionCellCount(const QVariant& entry, bool distributed) {
  // Both forms store one less than the number of cells: "0.25;0.75" has two split points and so
  // three cells, and an even entry of "2" also means three.
  if (distributed) return static_cast<int>(entry.toString().split(QLatin1Char(';')).size()) + 1;
  return static_cast<int>(SBGridNumbers::integerValue(entry.toString())) + 1;
}

QList<QRectF> SBFrameFactory::generateFrames(const QVariantMap& grid) const { return generateFrames(grid, 0); }

QList<QRectF> SBFrameFactory::generateFrames(const QVariantMap& grid, double borderSize) const {
  double border = borderSize;
  // The border is reduced for these exact frame sizes only; other sizes use it as given. At 960 by
  // 960 a border of 8 becomes 6.
  if (isSize(dimension_, 960, 960) || isSize(dimension_, 768, 960)) {
    border = SBGridNumbers::floor32(border * 0.75);
  } else if (isSize(dimension_, 1280, 720)) {
    border = SBGridNumbers::floor32(border * 0.6666666666666666);
  }
  // One pixel comes off after scaling, so the 8 above ends as 5. The lower bound keeps borders of
  // 0 and 1 from turning negative.
  return generateFramesInternal(grid, std::max(border - 1, 0.0));
}

QList<QRectF> SBFrameFactory::generateFramesInternal(const QVariantMap& grid, double borderSize) const {
  // The order of the tests matters: a grid marked both special and custom is laid out from its
  // placements, not from its mask or outlines.
  if (grid.value(SBGridKey::special).toBool()) return generateMixedFrames(grid, borderSize);
  if (grid.value(SBGridKey::isCustom).toBool()) return generateCustomFrames(grid).value_or(QList<QRectF>{});
  const QVariantList partitions = grid.value(SBGridKey::partitions).toList();
  const bool rowsFirst = grid.value(SBGridKey::rowsFirst).toBool();
  // Only the presence of the key counts; its value is never read.
  const bool distributed = grid.contains(SBGridKey::notEvenly);
  const QRectF frame(QPointF(0, 0), dimension_);
  // There is one band per partition entry, and each band is then cut across the other axis. With
  // rowsFirst and the even entries "1" and "2", the top row gets two cells and the bottom row
  // three.
  const QList<QRectF> bands = rowsFirst ? splitRows(frame, static_cast<int>(partitions.size()))
                                        : splitColumns(frame, static_cast<int>(partitions.size()));
  QList<QRectF> cells;
  for (qsizetype i = 0; i < bands.size(); ++i) {
    const Qt::Orientation along = rowsFirst ? Qt::Horizontal : Qt::Vertical;
    cells << (distributed ? splitByDistribution(bands[i], partitions[i].toString(), along)
                          : splitEvenly(bands[i], partitionCellCount(partitions[i], false), along));
  }
  // The cells have no border yet, so the old border is 0 and the whole border size is passed as
  // the change.
  return adjustFrames(cells, grid, 0, borderSize);
}

QList<QRectF> SBFrameFactory::splitRows(const QRectF& area, int count) const {
  // Rows are stacked from top to bottom, hence a vertical split axis; columns use the horizontal
  // one.
  return splitEvenly(area, count, Qt::Vertical);
}

QList<QRectF> SBFrameFactory::splitColumns(const QRectF& area, int count) const {
  return splitEvenly(area, count, Qt::Horizontal);
}

QList<QRectF> SBFrameFactory::splitRows(const QRectF& area, const QString& distribution) const {
  return splitByDistribution(area, distribution, Qt::Vertical);
}

QList<QRectF> SBFrameFactory::splitColumns(const QRectF& area, const QString& distribution) const {
  return splitByDistribution(area, distribution, Qt::Horizontal);
}

namespace {
// One cell of a split: `start` and `length` along the split axis, the rest of the area kept.
QRectF band(const QRectF& area, Qt::Orientation along, double start, double length) {
  return along == Qt::Horizontal ? QRectF(start, area.y(), length, area.height())
                                 : QRectF(area.x(), start, area.width(), length);
}
}  // namespace

QList<QRectF> SBFrameFactory::splitEvenly(const QRectF& area, int count, Qt::Orientation along) const {
  using SBGridNumbers::ceil32;
  using SBGridNumbers::floor32;
  QList<QRectF> cells;
  if (count <= 0) return cells;
  if (count == 1) return {area};
  const double length = along == Qt::Horizontal ? area.width() : area.height();
  const double step = length / count;
  // An area without length still yields count entries, the first being the area and the rest
  // empty, so the number of cells stays what the grid asks for.
  if (step == 0) {
    cells << area;
    for (int i = 1; i < count; ++i) cells << QRectF();
    return cells;
  }
  double start = along == Qt::Horizontal ? area.x() : area.y();
  // Starts and lengths are rounded down, and only the last length is rounded up. A length of 100
  // in three cells gives starts 0, 33 and 66 with lengths 33, 33 and 34.
  for (int k = 0; k < count - 1; ++k) {
    cells << band(area, along, start, floor32(step));
    start = floor32(start + step);
  }
  cells << band(area, along, start, ceil32(length - (count - 1) * step));
  return cells;
}

QList<QRectF> SBFrameFactory::splitByDistribution(const QRectF& area, const QString& distribution,
                                                  Qt::Orientation along) const {
  using SBGridNumbers::ceil32;
  using SBGridNumbers::floor32;
  const double origin = along == Qt::Horizontal ? area.x() : area.y();
  const double length = along == Qt::Horizontal ? area.width() : area.height();
  QList<QRectF> cells;
  double start = origin;
  // Values are split points measured from the area's origin, not cell sizes, and must rise, or a
  // length turns negative. For a length of 960, "0.25;0.75" gives cells of 240, 480 and, from the
  // remainder, 240.
  for (const QString& value : distribution.split(QLatin1Char(';'))) {
    const double split = SBGridNumbers::floatValue(value);
    const double cellLength = floor32(length * split + origin - start);
    cells << band(area, along, start, cellLength);
    start = floor32(start + cellLength);
  }
  cells << band(area, along, start, ceil32(length + origin - start));
  return cells;
}

QList<QRectF> SBFrameFactory::adjustFrames(const QList<QRectF>& frames, const QVariantMap& grid, double border,
                                           double delta) const {
  if (grid.value(SBGridKey::special).toBool()) return adjustMixedFrames(frames, grid, border, delta);
  const double change = clampedBorderChange(border, delta);
  if (frames.isEmpty() || change == 0) return frames;
  // Partition entries describe cells in sorted order, while the frames may come in another. The
  // order list links the two, so the result keeps the caller's order.
  const QList<int> order = sortedOrder(frames, grid);
  const QVariantList partitions = grid.value(SBGridKey::partitions).toList();
  const bool distributed = grid.contains(SBGridKey::notEvenly);
  const bool rowsFirst = grid.value(SBGridKey::rowsFirst).toBool();
  const double bands = static_cast<double>(partitions.size());
  QList<QRectF> adjusted = frames;
  qsizetype next = 0;
  for (qsizetype p = 0; p < partitions.size() && next < order.size(); ++p) {
    const int count = partitionCellCount(partitions[p], distributed);
    for (int c = 0; c < count && next < order.size(); ++c, ++next) {
      // Example: three cells of 320 across 960 with a change of 12 move by 12, 8 and 4 and each
      // lose 16. They then span 12 to 316, 328 to 632 and 644 to 948, so margins and gaps are all
      // 12 and the widths stay equal.
      QRectF& cell = adjusted[order[next]];
      // Along the band every cell gives up change + change / count; across, change + change / bands.
      const double alongShift = c * (change / count);
      const double acrossShift = p * (change / bands);
      const double alongLoss = count > 1 ? 2 * change - (change - change / count) : 2 * change;
      const double acrossLoss = bands > 1 ? 2 * change - (change - change / bands) : 2 * change;
      if (rowsFirst) {
        cell = QRectF(cell.x() + change - alongShift, cell.y() + change - acrossShift, cell.width() - alongLoss,
                      cell.height() - acrossLoss);
      } else {
        cell = QRectF(cell.x() + change - acrossShift, cell.y() + change - alongShift, cell.width() - acrossLoss,
                      cell.height() - alongLoss);
      }
    }
  }
  return adjusted;
}

QXPageFramePartition SBFrameFactory::framePartition(const QString& placement) {
  const QStringList values = placement.split(QLatin1Char(';'));
  // A placement that does not have six values gives the default partition, whose width and height
  // are 0.
  if (values.size() != 6) return {};
  double numbers[6];
  for (int i = 0; i < 6; ++i) numbers[i] = SBGridNumbers::floatValue(values[i]);
  const double columns = numbers[0];
  const double rows = numbers[1];
  // Lattice units become fractions of the frame: "3;2;1;0;2;1" starts a third of the way across,
  // is two thirds wide and half as high. The first two numbers are divisors and must not be 0.
  return {columns, rows, numbers[2] / columns, numbers[3] / rows, numbers[4] / columns, numbers[5] / rows};
}

QList<QRectF> SBFrameFactory::generateMixedFrames(const QVariantMap& grid, double borderSize) const {
  if (!grid.value(SBGridKey::special).toBool()) return {};
  QList<QRectF> cells;
  for (const QVariant& placement : grid.value(SBGridKey::partitions).toList()) {
    const QXPageFramePartition part = framePartition(placement.toString());
    const double width = dimension_.width();
    const double height = dimension_.height();
    cells << QRectF(width * part.x, height * part.y, width * part.width, height * part.height);
  }
  // The placements give cells without a border, so the full border size is applied as a change
  // from 0.
  return adjustMixedFrames(cells, grid, 0, borderSize);
}

QList<QRectF> SBFrameFactory::adjustMixedFrames(const QList<QRectF>& frames, const QVariantMap& grid, double border,
                                                double delta) const {
  if (frames.isEmpty()) return frames;
  const double change = clampedBorderChange(border, delta);
  if (change == 0) return frames;
  const QList<int> order = sortedOrder(frames, grid);
  const QVariantList placements = grid.value(SBGridKey::partitions).toList();
  QList<QRectF> adjusted = frames;
  // Placement i is applied to the i-th rectangle in sorted order, so the grid must list its
  // placements in that order.
  for (qsizetype i = 0; i < order.size() && i < placements.size(); ++i) {
    const QXPageFramePartition part = framePartition(placements[i].toString());
    QRectF& cell = adjusted[order[i]];
    // The shift shrinks as the cell lies further right or down. Two half-width cells across 960
    // with a change of 12 move by 12 and 6 and each lose 18, giving 12 to 474 and 486 to 948.
    cell = QRectF(cell.x() + change - part.x * change, cell.y() + change - part.y * change,
                  cell.width() - (part.width * change + change), cell.height() - (part.height * change + change));
  }
  return adjusted;
}

std::optional<QList<QRectF>> SBFrameFactory::generateCustomFrames(const QVariantMap& grid) const {
  if (!grid.value(SBGridKey::isCustom).toBool()) return std::nullopt;
  const QString maskPath =
      platform::foundation::Bundle::main().pathForResource(grid.value(SBGridKey::mask).toString(), maskType);
  if (!maskPath.isEmpty()) {
    // An unreadable mask counts as missing: the outlines still give the cells.
    const MaskCells fromMask = maskCells(maskPath, dimension_);
    // A readable mask settles the matter even when it yields no cells; the outlines are not tried
    // then.
    if (fromMask.readable) return fromMask.cells;
  }
  const auto outlines = generatePaths(grid, dimension_);
  if (!outlines || outlines->isEmpty()) return std::nullopt;
  QList<QRectF> boxes;
  // Shaped cells are reported by the bounding boxes of their outlines, so neighbouring boxes may
  // overlap even where the shapes do not.
  for (const QPainterPath& outline : *outlines) boxes << outline.boundingRect();
  return boxes;
}

QList<int> SBFrameFactory::sortedOrder(const QList<QRectF>& frames, const QVariantMap& grid) const {
  const bool rowsFirst = grid.value(SBGridKey::rowsFirst).toBool();
  QList<int> order(frames.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const QRectF& first = frames[a];
    const QRectF& second = frames[b];
    const double major = rowsFirst ? first.top() - second.top() : first.left() - second.left();
    // Edges less than a pixel apart count as the same band, so small fractions do not break up a
    // row: with rowsFirst, tops of 100 and 100.4 are ordered by their left edges.
    if (std::abs(major) >= 1) return major < 0;
    return (rowsFirst ? first.left() - second.left() : first.top() - second.top()) < 0;
  });
  return order;
}

QList<QRectF> SBFrameFactory::sortedFrames(const QList<QRectF>& frames, const QVariantMap& grid) const {
  QList<QRectF> sorted;
  for (const int index : sortedOrder(frames, grid)) sorted << frames[index];
  return sorted;
}

QList<int> SBFrameFactory::originalSequence(const QList<QRectF>& frames, const QList<QRectF>& sorted) const {
  // Equal rectangles are told apart by taking each sorted place once.
  QList<bool> taken(sorted.size(), false);
  QList<int> sequence;
  for (const QRectF& frame : frames) {
    int found = -1;
    for (qsizetype i = 0; i < sorted.size() && found < 0; ++i) {
      if (!taken[i] && sorted[i] == frame) found = static_cast<int>(i);
    }
    if (found >= 0) taken[found] = true;
    // Entry i is the sorted place of frame i, or -1 if it has none, which keeps the sequence
    // aligned with frames. Frames A, B, C sorted as B, A, C give 1, 0, 2.
    sequence << found;
  }
  return sequence;
}

QList<QRectF> SBFrameFactory::originalSortedFrames(const QList<QRectF>& sorted, const QList<int>& sequence) const {
  QList<QRectF> frames;
  for (const int index : sequence) {
    // Undoes the sorting with the sequence from originalSequence: 1, 0, 2 applied to B, A, C gives
    // A, B, C. Entries of -1 or beyond the list are dropped, so the result can be shorter than the
    // sequence.
    if (index >= 0 && index < sorted.size()) frames << sorted[index];
  }
  return frames;
}
