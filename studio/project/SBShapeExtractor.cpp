#include "studio/project/SBShapeExtractor.h"

#include "app/ImageMatrixBridge.h"

#include <QDebug>
#include <QLoggingCategory>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <vector>

namespace {
Q_LOGGING_CATEGORY(shapeLog, "vocalyne.grid.shapes", QtInfoMsg)

constexpr double rectangleGrowth = 2;

using Contours = std::vector<std::vector<cv::Point>>;

Contours contoursOf(cv::Mat& grey) {
  if (grey.empty()) return {};
  Contours contours;
  cv::findContours(grey, contours, cv::RETR_CCOMP, cv::CHAIN_APPROX_NONE, cv::Point(0, 0));
  return contours;
}

Contours contoursOf(const platform::Image& image) {
  if (image.isNull()) return {};
  cv::Mat grey = CVGrayscaleMat(image);
  return contoursOf(grey);
}
}  // namespace

bool SBShapeExtractor::image(const QImage& bitmap, const QList<QRectF>& grids) {
  return std::any_of(grids.begin(), grids.end(), [&](const QRectF& grid) {
    const QRect crop = grid.toAlignedRect().intersected(bitmap.rect());
    return !crop.isEmpty() && isBlackImage(platform::Image(bitmap.copy(crop)));
  });
}

std::optional<QPainterPath> SBShapeExtractor::pathForShapeInImage(const platform::Image& image) {
  const Contours contours = contoursOf(image);
  if (contours.empty()) return std::nullopt;
  QPainterPath path;
  for (const auto& contour : contours) {
    path.moveTo(contour.front().x, contour.front().y);
    for (std::size_t i = 1; i < contour.size(); ++i) path.lineTo(contour[i].x, contour[i].y);
  }
  path.closeSubpath();
  return path;
}

std::optional<QList<QRectF>> SBShapeExtractor::enclosingRectanglesForShapeInImage(const platform::Image& image, int) {
  if (image.isNull()) return std::nullopt;
  cv::Mat grey = CVGrayscaleMat(image);
  return enclosingRectanglesForShapeInMatrix(grey);
}

std::optional<QList<QRectF>> SBShapeExtractor::enclosingRectanglesForShapeInMatrix(cv::Mat& grey) {
  const Contours contours = contoursOf(grey);
  if (contours.empty()) return std::nullopt;
  QList<QRectF> rectangles;
  rectangles.reserve(static_cast<qsizetype>(contours.size()));
  for (const auto& contour : contours) {
    const cv::Rect box = cv::boundingRect(contour);
    // The bounding box spans min to max inclusive; the rectangle spans max − min.
    rectangles << QRectF(box.x, box.y, box.width - 1, box.height - 1)
                      .adjusted(-rectangleGrowth, -rectangleGrowth, rectangleGrowth, rectangleGrowth);
  }
  qCDebug(shapeLog) << rectangles;
  return rectangles;
}
