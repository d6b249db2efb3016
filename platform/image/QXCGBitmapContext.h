#pragma once

#include "platform/image/GraphicsContext.h"
#include "platform/image/Image.h"

#include <QSizeF>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::image {

// An owned 32-bit drawing surface (blue, green, red, alpha in memory; premultiplied
// unless opaque) whose user space is in points with the origin at the bottom left.
class QXCGBitmapContext {
 public:
  explicit QXCGBitmapContext(QSizeF size);
  QXCGBitmapContext(QSizeF size, double scale);
  QXCGBitmapContext(QSizeF size, bool opaque, double scale);

  // A snapshot of the pixels at scale 1; empty when there is no surface.
  Image imageFromCurrentContext() const;
  void drawImage(const Image& image, const QRectF& rect);
  void drawImageRef(const QImage& bitmap, const QRectF& rect);
  // Mirrors top to bottom about the bitmap's height in pixels (meant for scale 1).
  void flipContext();
  void flipVertical();
  void flipHorizontal();
  // Exchanges the first and third byte of every pixel in place.
  void convertBGRA();

  GraphicsContext& context() { return *context_; }
  QSizeF dimension() const { return dimension_; }
  const std::vector<std::uint8_t>& contextData() const { return contextData_; }

 private:
  std::vector<std::uint8_t> contextData_;
  QSizeF dimension_;
  std::unique_ptr<GraphicsContext> context_;
};

}  // namespace platform::image
