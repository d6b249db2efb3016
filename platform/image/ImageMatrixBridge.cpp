/*
 * Offers the matrix conversions under point-size entry points and adds two picture operations. The
 * conversions forward to ImageMatrix, with given sizes cut to whole numbers first. maskImage draws
 * through a clip, while isBlackImage reads the pixels of a four-channel matrix.
 */
#include "platform/image/ImageMatrixBridge.h"

#include "platform/image/GraphicsContext.h"
#include "platform/image/ImageMatrix.h"

#include <opencv2/core.hpp>

#include <cmath>

namespace platform::image {

namespace {
constexpr double uniformityTolerance = 12.5;

QSize integralSize(QSizeF size) { return QSize(static_cast<int>(size.width()), static_cast<int>(size.height())); }
}  // namespace

cv::Mat CVMat(const Image& image) { return ImageMatrix::rgba(image); }

cv::Mat CVGrayscaleMat(const Image& image) { return ImageMatrix::grey(image); }

cv::Mat CVMat3Channels(const Image& image) { return ImageMatrix::rgb(image); }

cv::Mat grayscaleMatByScalingToSize(const Image& image, QSizeF size) {
  return ImageMatrix::grey(image, integralSize(size));
}

cv::Mat rgbMatByScalingToSize(const Image& image, QSizeF size) { return ImageMatrix::rgb(image, integralSize(size)); }

Image imageWithCVMat(const cv::Mat& matrix) { return ImageMatrix::toImage(matrix); }

Image maskImage(const Image& image, const Image& mask) {
  const QSizeF maskSize = mask.size();
  const QSizeF imageSize = image.size();
  if (mask.isNull() || image.isNull() || imageSize.isEmpty()) return {};
  double factor = maskSize.width() / imageSize.width();
  // The larger ratio wins, so the picture covers the mask: a 100 × 50 image on a 100 × 100 mask
  // starts at factor 1, reaches 50 of the height and moves to 2, so 200 × 100 is drawn from x =
  // -50.
  if (imageSize.height() * factor < maskSize.height()) factor = maskSize.height() / imageSize.height();
  GraphicsContext context(integralSize(maskSize), PixelLayout::PremultipliedRGBA, Origin::BottomLeft);
  context.clipToMask(mask.bitmap(), QRectF(QPointF(0, 0), maskSize));
  const QSizeF drawn = imageSize * factor;
  context.drawBitmap(image.bitmap(), QRectF((maskSize.width() - drawn.width()) / 2,
                                            (maskSize.height() - drawn.height()) / 2, drawn.width(), drawn.height()));
  return Image(context.makeImage());
}

// A picture without pixels counts as uniform. Alpha is not compared, and a difference of exactly
// 12.5 passes: half 0 and half 25 has mean 12.5 and returns true.
bool isBlackImage(const Image& image) {
  const cv::Mat matrix = CVMat(image);
  if (matrix.rows == 0 || matrix.cols == 0) return true;
  const cv::Scalar mean = cv::mean(matrix);
  for (int row = 0; row < matrix.rows; ++row) {
    const auto* pixel = matrix.ptr<cv::Vec4b>(row);
    for (int column = 0; column < matrix.cols; ++column) {
      for (int channel = 0; channel < 3; ++channel) {
        if (std::abs(pixel[column][channel] - mean[channel]) > uniformityTolerance) return false;
      }
    }
  }
  return true;
}

}  // namespace platform::image
