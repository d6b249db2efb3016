#include "studio/project/SBShapeExtractor.h"
#include "studio/project/Logging.h"

#include "platform/image/ImageMatrixBridge.h"

#include <QDebug>
#include <QLoggingCategory>

#include <opencv2/core/core_c.h>
#include <opencv2/imgproc/imgproc_c.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <vector>

namespace {

constexpr double rectangleGrowth = 2;

using Contours = std::vector<std::vector<cv::Point>>;

// The matrix with a one-pixel black frame around it, as the contour finder needs. A matrix
// that lies inside its buffer with a pixel to spare on every side is framed in place (that
// surrounding pixel ring is blackened); any other is copied into a framed buffer.
cv::Mat framed(cv::Mat& grey) {
  cv::Size whole;
  cv::Point offset;
  grey.locateROI(whole, offset);
  const bool roomAround = offset.x >= 1 && offset.y >= 1 && whole.width - offset.x - grey.cols >= 1 &&
                          whole.height - offset.y - grey.rows >= 1;
  if (!roomAround) {
    cv::Mat copy;
    cv::copyMakeBorder(grey, copy, 1, 1, 1, 1, cv::BORDER_CONSTANT | cv::BORDER_ISOLATED, cv::Scalar(0));
    return copy;
  }
  cv::Mat frame = grey;
  frame.adjustROI(1, 1, 1, 1);
  frame.row(0).setTo(0);
  frame.row(frame.rows - 1).setTo(0);
  frame.col(0).setTo(0);
  frame.col(frame.cols - 1).setTo(0);
  return frame;
}

// The contours cv::findContours gives, in its order. It always searches a framed copy of its
// input, and on a large mask the first touch of that fresh copy costs more than the search;
// the finder underneath it searches a framed matrix in place.
Contours contoursOf(cv::Mat& grey) {
  if (grey.empty()) return {};
  cv::Mat frame = framed(grey);
  CvMat image = cvMat(frame);
  // The contour store keeps its blocks from one search to the next on a thread, for the same
  // reason: given back, they come back as fresh pages.
  thread_local const cv::MemStorage storage(cvCreateMemStorage());
  cvClearMemStorage(storage);
  CvSeq* first = nullptr;
  cvFindContours(&image, storage, &first, sizeof(CvContour), CV_RETR_CCOMP, CV_CHAIN_APPROX_NONE, cvPoint(-1, -1));
  if (!first) return {};
  const CvSeq* all = cvTreeToNodeSeq(first, sizeof(CvSeq), storage);
  Contours contours(static_cast<std::size_t>(all->total));
  for (int i = 0; i < all->total; ++i) {
    const CvSeq* contour = *reinterpret_cast<CvSeq**>(cvGetSeqElem(all, i));
    contours[i].resize(static_cast<std::size_t>(contour->total));
    cvCvtSeqToArray(contour, contours[i].data());
  }
  return contours;
}

Contours contoursOf(const platform::image::Image& image) {
  if (image.isNull()) return {};
  cv::Mat grey = CVGrayscaleMat(image);
  return contoursOf(grey);
}
}  // namespace

bool SBShapeExtractor::image(const QImage& bitmap, const QList<QRectF>& grids) {
  return std::any_of(grids.begin(), grids.end(), [&](const QRectF& grid) {
    const QRect crop = grid.toAlignedRect().intersected(bitmap.rect());
    return !crop.isEmpty() && isBlackImage(platform::image::Image(bitmap.copy(crop)));
  });
}

namespace {
void addContour(QPainterPath& path, const std::vector<cv::Point>& contour) {
  path.moveTo(contour.front().x, contour.front().y);
  for (std::size_t i = 1; i < contour.size(); ++i) path.lineTo(contour[i].x, contour[i].y);
}
}  // namespace

std::optional<QPainterPath> SBShapeExtractor::pathForShapeInImage(const platform::image::Image& image) {
  const Contours contours = contoursOf(image);
  if (contours.empty()) return std::nullopt;
  QPainterPath path;
  for (const auto& contour : contours) addContour(path, contour);
  path.closeSubpath();
  return path;
}

QList<QPainterPath> SBShapeExtractor::pathsForShapesInImage(const platform::image::Image& image) {
  QList<QPainterPath> paths;
  for (const auto& contour : contoursOf(image)) {
    QPainterPath path;
    addContour(path, contour);
    path.closeSubpath();
    paths << path;
  }
  return paths;
}

std::optional<QList<QRectF>> SBShapeExtractor::enclosingRectanglesForShapeInImage(const platform::image::Image& image,
                                                                                  int) {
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
  qCDebug(lcGridShapes) << rectangles;
  return rectangles;
}
