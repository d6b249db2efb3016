/*
 * Owns a zeroed pixel vector and hands its address to a GraphicsContext, through which drawing,
 * flipping and snapshots go. The byte exchange works on the vector directly. The shorter
 * constructors delegate to the full one.
 */
#include "platform/image/QXCGBitmapContext.h"

#include <utility>

namespace platform::image {

QXCGBitmapContext::QXCGBitmapContext(QSizeF size) : QXCGBitmapContext(size, false, 1.0) {}

QXCGBitmapContext::QXCGBitmapContext(QSizeF size, double scale) : QXCGBitmapContext(size, false, scale) {}

QXCGBitmapContext::QXCGBitmapContext(QSizeF size, bool opaque, double scale) {
  // Fractions of a pixel are dropped: 10.3 points at scale 1.5 give 15 pixels. Negative sizes
  // become 0.
  const int width = std::max(static_cast<int>(size.width() * scale), 0);
  const int height = std::max(static_cast<int>(size.height() * scale), 0);
  dimension_ = QSizeF(width, height);
  // The context keeps using this memory, so the vector must not be resized afterwards. Widening
  // before multiplying keeps the byte count out of int range limits.
  contextData_.assign(static_cast<std::size_t>(width) * 4 * height, 0);
  const auto layout = opaque ? PixelLayout::OpaqueBGRX : PixelLayout::PremultipliedBGRA;
  context_ = std::make_unique<GraphicsContext>(contextData_.data(), QSize(width, height), width * 4, layout,
                                               Origin::BottomLeft);
  context_->scale(scale, scale);
}

Image QXCGBitmapContext::imageFromCurrentContext() const {
  if (!context_->isValid()) return {};
  return Image(context_->makeImage());
}

void QXCGBitmapContext::drawImage(const Image& image, const QRectF& rect) {
  context_->drawBitmap(image.bitmap(), rect);
}

void QXCGBitmapContext::drawImageRef(const QImage& bitmap, const QRectF& rect) { context_->drawBitmap(bitmap, rect); }

// Maps y to height - y: at height 100, y = 10 becomes 90.
void QXCGBitmapContext::flipContext() { context_->concatTransform(QTransform(1, 0, 0, -1, 0, dimension_.height())); }

void QXCGBitmapContext::flipVertical() { flipContext(); }

void QXCGBitmapContext::flipHorizontal() { context_->concatTransform(QTransform(-1, 0, 0, 1, dimension_.width(), 0)); }

void QXCGBitmapContext::convertBGRA() {
  // Calling this twice restores the original order.
  for (std::size_t pixel = 0; pixel + 3 < contextData_.size(); pixel += 4) {
    std::swap(contextData_[pixel], contextData_[pixel + 2]);
  }
}

}  // namespace platform::image
