#pragma once

#include "platform/image/Image.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <variant>

// Keys of a grid description in the layout lists.
namespace SBGridKey {
inline constexpr auto identifier = "identifier";
inline constexpr auto isCustom = "isCustom";
inline constexpr auto mask = "mask";
inline constexpr auto hasShapeData = "hasShapeData";
inline constexpr auto gridCount = "gridCount";
inline constexpr auto special = "special";
inline constexpr auto partitions = "partitions";
inline constexpr auto rowsFirst = "rowsFirst";
inline constexpr auto notEvenly = "notEvenly";
inline constexpr auto left = "left";
inline constexpr auto right = "right";
inline constexpr auto top = "top";
inline constexpr auto bottom = "bottom";
}  // namespace SBGridKey

// A special cell: its lattice (columns × rows) and its position and size as fractions of the frame.
struct QXPageFramePartition {
  double columns = 1;
  double rows = 0;
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// An empty cell of an overlay: a cell outline or a cell rectangle.
using SBEmptyCell = std::variant<QPainterPath, QRectF>;

// The grid layout engine: the catalogue of layouts and the rectangles, outlines
// and pictures of their cells for an output frame of `dimension` pixels (origin
// top left). The order of the rectangles is the order of a project's cells.
class SBFrameFactory {
 public:
  // Cell edges a resize can move; combined as bits by findAdjacency.
  enum Side { SideLeft = 1, SideRight = 2, SideTop = 4, SideBottom = 8 };

  SBFrameFactory() = default;
  explicit SBFrameFactory(QSizeF dimension) : dimension_(dimension) {}

  QSizeF dimension() const { return dimension_; }
  void setDimension(QSizeF dimension) { dimension_ = dimension; }

  // Catalogue and lookups. A null result stands for "none".
  static std::optional<QVariantList> allFrameGrids();
  static QVariantList frameGrids();
  static QVariantList customFrameGridsForRatioType(int ratioType);
  static std::optional<QVariantMap> frameWithIdentifier(const QString& identifier);
  static std::optional<QVariantMap> frameWithIdentifier(const QString& identifier, int* index);
  // −1 for layouts that are not shaped, else 0 (1:1), 1 (16:9) or 2 (4:5).
  static int ratioTypeForCustomGrid(const QVariantMap& grid);
  static QUrl URLForDocumentDirectory();

  // Cell outlines of shaped layouts, scaled from the 1024 unit square to `size`.
  static std::optional<QList<QPainterPath>> generatePaths(const QVariantMap& grid, QSizeF size);
  static QString gridIdentifierWithGridID(const QString& gridID);
  // The outline of each cell of a shaped layout at `size`, in the cells' order: its outline
  // files, else the light shapes of its mask picture; empty when it has neither.
  static QList<QPainterPath> cellOutlines(const QVariantMap& grid, QSizeF size);
  static std::optional<QPainterPath> generatePathForGrid(const QString& gridID, QSizeF pageSize);

  // Cell rectangles.
  QList<QRectF> generateFrames(const QVariantMap& grid) const;
  QList<QRectF> generateFrames(const QVariantMap& grid, double borderSize) const;
  QList<QRectF> generateFramesInternal(const QVariantMap& grid, double borderSize) const;
  QList<QRectF> splitRows(const QRectF& area, int count) const;
  QList<QRectF> splitColumns(const QRectF& area, int count) const;
  QList<QRectF> splitRows(const QRectF& area, const QString& distribution) const;
  QList<QRectF> splitColumns(const QRectF& area, const QString& distribution) const;
  QList<QRectF> adjustFrames(const QList<QRectF>& frames, const QVariantMap& grid, double border, double delta) const;
  QList<QRectF> generateMixedFrames(const QVariantMap& grid, double borderSize) const;
  static QXPageFramePartition framePartition(const QString& placement);
  QList<QRectF> adjustMixedFrames(const QList<QRectF>& frames, const QVariantMap& grid, double border,
                                  double delta) const;
  std::optional<QList<QRectF>> generateCustomFrames(const QVariantMap& grid) const;
  QList<QRectF> sortedFrames(const QList<QRectF>& frames, const QVariantMap& grid) const;
  QList<int> originalSequence(const QList<QRectF>& frames, const QList<QRectF>& sorted) const;
  QList<QRectF> originalSortedFrames(const QList<QRectF>& sorted, const QList<int>& sequence) const;

  // Pictures of layouts. The substitutes drawn from outlines when a layout has no
  // mask picture use the working project's frame (see setWorkingProjectDimension).
  static std::optional<platform::image::Image> overlayImageMaskForGrid(const QVariantMap& grid);
  static std::optional<platform::image::Image> recordingImageMaskForGridInRec(const QRectF& rect,
                                                                              const QVariantMap& grid, QSizeF size);
  static std::optional<platform::image::Image> overlayImage(const platform::image::Image& background,
                                                            const QVariantMap& grid);
  static std::optional<platform::image::Image> overlayImage(const platform::image::Image& background,
                                                            const QVariantMap& grid,
                                                            const QList<SBEmptyCell>& emptyFrames);
  static QList<platform::image::Image> frameThumbnailsForFrame(const QVariantMap& grid, QSizeF size,
                                                               double borderWidth);
  static platform::image::Image tintColorImageForFrame(const QVariantMap& grid, QSizeF size, double borderWidth,
                                                       const QList<QColor>& colors);
  static std::optional<platform::image::Image> customGridFilterMaskImageForGridID(const QString& gridID,
                                                                                  const QVariantMap& grid, QSizeF size,
                                                                                  double borderWidth);
  static const QList<QColor>& thumbnailColors();
  // The working project's frame size, asked for only when a substitute mask is drawn (on the
  // thread that draws it); the project record provides it.
  static void setWorkingProjectDimension(std::function<QSizeF()> provider);

  // Cell resizing.
  static int flipSide(int side);
  static double edgeLength(int side, const QRectF& frame);
  static double canResizeFrame(const QRectF& frame, double border, double delta, int side);
  int findAdjacency(const QList<QRectF>& frames, double border, int entry) const;
  static QList<QRectF> findIntersectingFrames(const QList<QRectF>& frames, double borderSize, const QRectF& rect,
                                              int side);
  int findMixedAdjacency(const QList<QRectF>& frames, double border, int entry) const;
  std::optional<QList<QRectF>> adjustFrames(const QList<QRectF>& frames, const QVariantMap& grid, double border,
                                            int movingEntry, double by, int side) const;
  std::optional<QList<QRectF>> adjustMixedFrames(const QList<QRectF>& frames, const QVariantMap& grid, double border,
                                                 int movingEntry, double by, int side) const;
  template <typename T>
  static QList<T> adjustFramesToZeroBorder(const QList<T>& objects, const QRectF& bounds,
                                           const std::function<QRectF(const T&)>& rectangle,
                                           const std::function<T(const T&, const QRectF&)>& setRectangle);
  template <typename T>
  static std::optional<QList<T>> sortedArray(const QList<T>& objects, const QVariantMap& grid,
                                             const std::function<QRectF(const T&)>& rectangle);

  // Developer tools: thumbnail files, a JSON dump of the classic cells, numbered test pictures.
  static void drawFrameGraphics();
  static QString gridJSONForDimension(QSizeF dimension, double border);
  static void test();

 private:
  // What a mask picture gives at one frame size: whether it could be read, and its cells.
  struct MaskCells {
    bool readable = false;
    std::optional<QList<QRectF>> cells;
  };
  // Found once per picture and frame size: mask pictures are read-only resources.
  static MaskCells maskCells(const QString& path, QSizeF dimension);
  static MaskCells findMaskCells(const QString& path, QSizeF dimension);
  // The light shapes of a mask picture, each as its outline in the picture's pixels.
  struct MaskShapes {
    QSizeF pictureSize;
    QList<QPainterPath> outlines;
  };
  static MaskShapes maskShapes(const QString& path);
  // Cells of one classic partition entry: its split values plus one, or its number plus one.
  static int partitionCellCount(const QVariant& entry, bool distributed);
  static QList<QRectF> snapToSharedEdges(const QList<QRectF>& rectangles, const QRectF& bounds);
  static QList<int> serpentineOrder(const QList<QRectF>& rectangles, const QVariantMap& grid);
  QList<int> sortedOrder(const QList<QRectF>& frames, const QVariantMap& grid) const;
  QList<QRectF> splitEvenly(const QRectF& area, int count, Qt::Orientation along) const;
  QList<QRectF> splitByDistribution(const QRectF& area, const QString& distribution, Qt::Orientation along) const;

  QSizeF dimension_;
};

template <typename T>
QList<T> SBFrameFactory::adjustFramesToZeroBorder(const QList<T>& objects, const QRectF& bounds,
                                                  const std::function<QRectF(const T&)>& rectangle,
                                                  const std::function<T(const T&, const QRectF&)>& setRectangle) {
  if (!rectangle || !setRectangle || objects.size() < 2) return objects;
  QList<QRectF> rectangles;
  for (const T& object : objects) rectangles << rectangle(object);
  const QList<QRectF> snapped = snapToSharedEdges(rectangles, bounds);
  QList<T> result;
  for (qsizetype i = 0; i < objects.size(); ++i) result << setRectangle(objects[i], snapped[i]);
  return result;
}

template <typename T>
std::optional<QList<T>> SBFrameFactory::sortedArray(const QList<T>& objects, const QVariantMap& grid,
                                                    const std::function<QRectF(const T&)>& rectangle) {
  if (!rectangle) return std::nullopt;
  QList<QRectF> rectangles;
  for (const T& object : objects) rectangles << rectangle(object);
  QList<T> result;
  for (const int index : serpentineOrder(rectangles, grid)) result << objects[index];
  return result;
}
