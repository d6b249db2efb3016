#pragma once

#include "platform/image/Image.h"

#include <QList>
#include <QPainterPath>
#include <QRectF>

#include <opencv2/core/mat.hpp>

#include <optional>

// Reads the light shapes of a mask picture: every non-zero pixel of its grey
// matrix is foreground. Shapes come in the contour finder's order (outer
// boundaries and the boundaries of holes), which is the cell order of shaped layouts.
class SBShapeExtractor {
 public:
  // Whether the bitmap is of one uniform colour inside any of the rectangles (bitmap pixels).
  static bool image(const QImage& bitmap, const QList<QRectF>& grids);
  // All contours as one path, or nothing when the picture has no light pixel.
  static std::optional<QPainterPath> pathForShapeInImage(const platform::image::Image& image);
  // Each contour as a path of its own, in the finder's order.
  static QList<QPainterPath> pathsForShapesInImage(const platform::image::Image& image);
  // Each contour's bounding box grown by 2 on every side, or nothing when there is
  // no light pixel. The growth is fixed; `inset` is accepted for the callers' sake.
  static std::optional<QList<QRectF>> enclosingRectanglesForShapeInImage(const platform::image::Image& image,
                                                                         int inset);
  // The same for a grey matrix the caller has already made. The matrix is modified, and so is
  // the ring of pixels around it when it lies inside a larger buffer: a matrix placed one pixel
  // inside its buffer is searched without a copy.
  static std::optional<QList<QRectF>> enclosingRectanglesForShapeInMatrix(cv::Mat& grey);
};
