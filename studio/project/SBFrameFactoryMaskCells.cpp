/*
 * Gets the cells of a layout from its mask picture in two forms: enclosing rectangles, found in a
 * grey matrix at the frame's scale, and outline paths, found in the picture at its own size. Both
 * go through foundOnce, so a picture changed on disk is not noticed once its result is stored.
 * cellOutlines prefers generated paths and turns to the picture only for a custom grid that has
 * none, stretching the stored paths to the size asked for.
 */
#include "studio/project/Logging.h"
#include "studio/project/SBFrameFactory.h"

#include "studio/project/SBGridNumbers.h"
#include "studio/project/SBMaskPicture.h"
#include "studio/project/SBShapeExtractor.h"

#include "platform/foundation/Bundle.h"
#include "platform/image/Image.h"

#include <QFileInfo>
#include <QHash>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {
constexpr double smallerFrameSide = 960;

// What `find` gives for `key`, found once per process: mask pictures are read-only
// resources, and lists and screens ask for the same ones again and again.
template <typename Value, typename Find>
Value foundOnce(const QString& key, Find find) {
  // These statics exist once per instantiation, so rectangles and outlines lie in separate tables.
  static std::mutex mutex;
  static QHash<QString, Value> found;
  {
    std::lock_guard lock(mutex);
    const auto cached = found.constFind(key);
    if (cached != found.constEnd()) return *cached;
  }
  // The search runs outside the lock so that a slow picture does not hold up other keys. Two
  // threads may then search for the same key; the later insert replaces the earlier. Results of
  // failed reads are stored too and not tried again.
  Value value = find();
  std::lock_guard lock(mutex);
  found.insert(key, value);
  return value;
}
}  // namespace

SBFrameFactory::MaskCells SBFrameFactory::findMaskCells(const QString& path, QSizeF dimension) {
  // One reader per thread lets its buffers be reused between pictures without a lock.
  thread_local SBMaskPicture picture;
  const cv::Mat grey = picture.read(path);
  if (grey.empty()) {
    qCWarning(lcProject).noquote() << QStringLiteral("Cannot read the mask picture %1").arg(QFileInfo(path).fileName());
    return {};
  }
  cv::Size size = grey.size();
  const bool scaled = std::min(dimension.width(), dimension.height()) > smallerFrameSide;
  if (scaled) {
    // The larger frames of a ratio take the mask scaled up as a whole; scaling the grey
    // matrix gives the same shapes as scaling the picture first.
    const bool fullHD = std::abs(dimension.width() - 3000 + dimension.height()) < 2;
    // 1080 + 1920 is 3000 and gives 1.5, so a mask 720 wide becomes 1080; 1280 by 1280 adds up to
    // 2560 and gives four thirds.
    const double factor = fullHD ? 1.5 : 1.3333333333333333;
    size = cv::Size(static_cast<int>(SBGridNumbers::floor32(size.width * factor)),
                    static_cast<int>(SBGridNumbers::floor32(size.height * factor)));
  }
  // One pixel inside its buffer, so the contour search needs no framed copy.
  const cv::Mat framed = picture.framedMatrix(size.height + 2, size.width + 2);
  // A view into the framed matrix, not a copy.
  cv::Mat searched = framed(cv::Rect(1, 1, size.width, size.height));
  if (scaled) {
    // OpenCV writes into the view as long as size and type match; otherwise it would allocate a
    // new matrix without the surrounding pixels.
    cv::resize(grey, searched, size, 0, 0, cv::INTER_LINEAR);
  } else {
    grey.copyTo(searched);
  }
  MaskCells found{true, SBShapeExtractor::enclosingRectanglesForShapeInMatrix(searched)};
  // Must follow the search, which reads the buffers through the view.
  picture.releaseLargeBuffers();
  return found;
}

SBFrameFactory::MaskCells SBFrameFactory::maskCells(const QString& path, QSizeF dimension) {
  // The frame size is part of the key because the rectangles depend on it; maskShapes needs the
  // path alone.
  const QString key = QStringLiteral("%1@%2x%3").arg(path).arg(dimension.width()).arg(dimension.height());
  return foundOnce<MaskCells>(key, [&] { return findMaskCells(path, dimension); });
}

SBFrameFactory::MaskShapes SBFrameFactory::maskShapes(const QString& path) {
  return foundOnce<MaskShapes>(path, [&] {
    const platform::image::Image picture = platform::image::Image::fromFile(path);
    return MaskShapes{picture.size(), SBShapeExtractor::pathsForShapesInImage(picture)};
  });
}

QList<QPainterPath> SBFrameFactory::cellOutlines(const QVariantMap& grid, QSizeF size) {
  QList<QPainterPath> outlines = generatePaths(grid, size).value_or(QList<QPainterPath>{});
  if (!outlines.isEmpty() || !grid.value(SBGridKey::isCustom).toBool()) return outlines;
  const QString path = platform::foundation::Bundle::main().pathForResource(grid.value(SBGridKey::mask).toString(),
                                                                            QStringLiteral("png"));
  if (path.isEmpty()) return outlines;
  const MaskShapes shapes = maskShapes(path);
  // An empty picture size would mean dividing by zero below.
  if (shapes.pictureSize.isEmpty()) return outlines;
  const QTransform toSize =
      QTransform::fromScale(size.width() / shapes.pictureSize.width(), size.height() / shapes.pictureSize.height());
  for (const QPainterPath& outline : shapes.outlines) outlines << toSize.map(outline);
  return outlines;
}
