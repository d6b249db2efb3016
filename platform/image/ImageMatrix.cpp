/*
 * Draws pictures into OpenCV matrices and copies matrices back into pictures. The conversions to a
 * matrix share drawInto, which wraps a drawing context round the matrix's own memory; grey may
 * bypass it with a plain row copy, and rgb is derived from rgba's result. toImage goes the other
 * way and uses none of the others.
 */
#include "platform/image/ImageMatrix.h"

#include "platform/image/GraphicsContext.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace platform::image::ImageMatrix {

namespace {
QSize matrixSize(const Image& image, std::optional<QSize> size) {
  if (size) return *size;
  const QSizeF points = image.size();
  return QSize(static_cast<int>(points.width()), static_cast<int>(points.height()));
}

cv::Mat drawInto(const Image& image, std::optional<QSize> size, int type, PixelLayout layout) {
  const QSize dimension = matrixSize(image, size);
  // An empty matrix of the asked type, so callers can test empty() as rgb does.
  if (dimension.width() <= 0 || dimension.height() <= 0) return cv::Mat(0, 0, type);
  cv::Mat matrix = cv::Mat::zeros(dimension.height(), dimension.width(), type);
  GraphicsContext context(matrix.data, dimension, static_cast<qsizetype>(matrix.step[0]), layout, Origin::BottomLeft);
  context.setHighQualityInterpolation(size.has_value());
  const QRectF whole(0, 0, dimension.width(), dimension.height());
  if (layout == PixelLayout::Grey) {
    context.setFillColor(Qt::black);
    context.fillRect(whole);
  }
  context.drawBitmap(image.bitmap(), whole);
  return matrix;
}
}  // namespace

cv::Mat rgba(const Image& image, std::optional<QSize> size) {
  return drawInto(image, size, CV_8UC4, PixelLayout::PremultipliedRGBA);
}

cv::Mat grey(const Image& image, std::optional<QSize> size) {
  const QImage& bitmap = image.bitmap();
  if (bitmap.format() == QImage::Format_Grayscale8 && matrixSize(image, size) == bitmap.size()) {
    // Drawing a grey bitmap at its own size over black changes no byte: copy it.
    cv::Mat matrix(bitmap.height(), bitmap.width(), CV_8UC1);
    // Copied row by row because QImage pads rows to four bytes and this matrix does not: width 5
    // takes 8 bytes there and 5 here.
    for (int y = 0; y < bitmap.height(); ++y) std::copy_n(bitmap.constScanLine(y), bitmap.width(), matrix.ptr(y));
    return matrix;
  }
  return drawInto(image, size, CV_8UC1, PixelLayout::Grey);
}

cv::Mat rgb(const Image& image, std::optional<QSize> size) {
  const cv::Mat four = rgba(image, size);
  if (four.empty()) return cv::Mat(0, 0, CV_8UC3);
  cv::Mat three;
  // Dropping alpha leaves the colour premultiplied: half-transparent pure red reads as about 128,
  // not 255.
  cv::cvtColor(four, three, cv::COLOR_RGBA2RGB);
  return three;
}

Image toImage(const cv::Mat& matrix) {
  if (matrix.empty() || matrix.depth() != CV_8U || matrix.dims != 2) return {};
  QImage::Format format;
  switch (matrix.channels()) {
    case 1:
      format = QImage::Format_Grayscale8;
      break;
    case 3:
      format = QImage::Format_RGB888;
      break;
    case 4:
      format = QImage::Format_RGBA8888;
      break;
    default:
      return {};
  }
  const QImage view(matrix.data, matrix.cols, matrix.rows, static_cast<qsizetype>(matrix.step[0]), format);
  // The view borrows the matrix's memory, so a deep copy lets the picture outlive it.
  return Image(view.copy());
}

}  // namespace platform::image::ImageMatrix
