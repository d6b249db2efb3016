/*
 * Draws shapes, bitmaps and text into a QImage through one long-lived QPainter. User coordinates
 * pass through the top state's transformation and then base_, which flips y for a bottom-left
 * origin. Shape, bitmap and text calls end in paint, which sets transformation, clip and hints
 * afresh from the top state; clearRect prepares the painter itself. Clips and masks are stored in
 * pixels, so later transformations do not move them.
 */
#include "platform/image/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace platform::image {

namespace {
QImage::Format formatFor(PixelLayout layout) {
  switch (layout) {
    case PixelLayout::PremultipliedBGRA:
      return QImage::Format_ARGB32_Premultiplied;
    case PixelLayout::OpaqueBGRX:
      return QImage::Format_RGB32;
    case PixelLayout::PremultipliedRGBA:
      return QImage::Format_RGBA8888_Premultiplied;
    case PixelLayout::Grey:
      return QImage::Format_Grayscale8;
  }
  return QImage::Format_ARGB32_Premultiplied;
}

// Maps a rectangle onto itself upside down, so a bitmap's first row lands at its largest y.
QTransform flipWithin(const QRectF& rect) { return QTransform(1, 0, 0, -1, 0, rect.top() + rect.bottom()); }
}  // namespace

GraphicsContext::GraphicsContext(QSize pixels, PixelLayout layout, Origin origin) {
  // An empty size leaves image_ null: begin then starts no painter and isValid reports false.
  if (pixels.width() > 0 && pixels.height() > 0) {
    image_ = QImage(pixels, formatFor(layout));
    if (!image_.isNull()) image_.fill(0);
  }
  begin(origin);
}

GraphicsContext::GraphicsContext(uchar* data, QSize pixels, qsizetype bytesPerRow, PixelLayout layout, Origin origin) {
  if (data && pixels.width() > 0 && pixels.height() > 0) {
    // QImage wraps the buffer without copying or clearing it, so the memory must outlive this
    // context.
    image_ = QImage(data, pixels.width(), pixels.height(), bytesPerRow, formatFor(layout));
  }
  begin(origin);
}

GraphicsContext::~GraphicsContext() {
  if (painter_.isActive()) painter_.end();
}

void GraphicsContext::begin(Origin origin) {
  if (image_.isNull()) return;
  // Maps y to height - y: in a bitmap 100 rows high, y 0 lands on the bottom edge at 100 and y 100
  // on the top edge at 0.
  if (origin == Origin::BottomLeft) base_ = QTransform(1, 0, 0, -1, 0, image_.height());
  painter_.begin(&image_);
}

// The deep copy is untouched by later drawing and does not depend on memory the caller owns.
QImage GraphicsContext::makeImage() const { return image_.copy(); }

void GraphicsContext::saveState() { states_.push_back(state()); }

void GraphicsContext::restoreState() {
  // The bottom state is never popped, since state() needs a last element; a surplus restore does
  // nothing.
  if (states_.size() > 1) states_.pop_back();
}

void GraphicsContext::concatTransform(const QTransform& transform) {
  // QTransform applies the left operand first. After translate(10, 0) and then scale(2, 2), x 3
  // becomes 6 and then 16.
  state().transform = transform * state().transform;
}
void GraphicsContext::translate(double dx, double dy) { concatTransform(QTransform::fromTranslate(dx, dy)); }
void GraphicsContext::scale(double sx, double sy) { concatTransform(QTransform::fromScale(sx, sy)); }
void GraphicsContext::rotate(double radians) {
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  // A positive angle turns the x axis towards the y axis: a quarter turn takes (1, 0) to (0, 1).
  concatTransform(QTransform(c, s, -s, c, 0, 0));
}

void GraphicsContext::clipToRect(const QRectF& rect) {
  QPainterPath path;
  path.addRect(rect);
  clipToPath(path);
}

void GraphicsContext::clipToPath(const QPainterPath& path) {
  const QPainterPath inPixels = toPixels().map(path);
  State& current = state();
  // Clips only shrink; restoring a saved state is the way back to a wider one.
  current.clip = current.clip ? current.clip->intersected(inPixels) : inPixels;
}

void GraphicsContext::clipToMask(const QImage& mask, const QRectF& rect) {
  if (!isValid()) return;
  QImage coverage(image_.size(), QImage::Format_Grayscale8);
  // Starting from black makes everything the mask does not cover count as clipped away.
  coverage.fill(0);
  {
    QPainter painter(&coverage);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, state().smoothImages);
    painter.setTransform(flipWithin(rect) * toPixels());
    painter.drawImage(rect, mask);
  }
  QImage alpha(image_.size(), QImage::Format_Alpha8);
  for (int y = 0; y < alpha.height(); ++y) {
    // Both formats use one byte per pixel, so grey values become alpha values unchanged. Rows are
    // copied singly, through scan line pointers.
    std::copy_n(coverage.constScanLine(y), alpha.width(), alpha.scanLine(y));
  }
  State& current = state();
  if (!current.mask.isNull()) {
    QPainter painter(&alpha);
    // DestinationIn multiplies the new coverage by the old mask's alpha: 128 under 128 leaves
    // about 64.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, current.mask);
  }
  current.mask = alpha;
}

void GraphicsContext::prepare(QPainter& painter, const QTransform& userTransform) const {
  // The clip path is already in pixels, so it must be set under the identity transformation,
  // before the user's one.
  painter.resetTransform();
  if (state().clip) {
    painter.setClipPath(*state().clip);
  } else {
    painter.setClipping(false);
  }
  painter.setTransform(userTransform);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, state().smoothImages);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void GraphicsContext::paint(const std::function<void(QPainter&)>& draw, const QTransform& local) {
  if (!isValid()) return;
  const QTransform userTransform = local * toPixels();
  if (state().mask.isNull()) {
    prepare(painter_, userTransform);
    draw(painter_);
    return;
  }
  // With a mask, the drawing goes to a layer of its own, so that DestinationIn fades only the new
  // drawing and not the pixels already in image_.
  QImage layer(image_.size(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    QPainter painter(&layer);
    prepare(painter, userTransform);
    draw(painter);
    painter.resetTransform();
    painter.setClipping(false);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, state().mask);
  }
  // The layer is in pixels and already clipped, while painter_ may still hold the transformation
  // and clip of an earlier call.
  painter_.resetTransform();
  painter_.setClipping(false);
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_.drawImage(0, 0, layer);
}

QPen GraphicsContext::pen() const {
  QPen pen(state().stroke, state().lineWidth);
  // QPen's own defaults are bevel joins and square caps, which would cut off corners and lengthen
  // open lines by half the width at each end.
  pen.setJoinStyle(Qt::MiterJoin);
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

void GraphicsContext::fillRect(const QRectF& rect) {
  const QColor color = state().fill;
  paint([&](QPainter& painter) { painter.fillRect(rect, color); });
}

void GraphicsContext::strokeRect(const QRectF& rect) {
  QPainterPath path;
  path.addRect(rect);
  strokePath(path);
}

void GraphicsContext::clearRect(const QRectF& rect) {
  if (!isValid()) return;
  prepare(painter_, toPixels());
  // Clear mode empties the covered pixels; a transparent colour under SourceOver would leave them
  // as they were.
  painter_.setCompositionMode(QPainter::CompositionMode_Clear);
  painter_.fillRect(rect, Qt::transparent);
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void GraphicsContext::fillPath(const QPainterPath& path) {
  const QColor color = state().fill;
  paint([&](QPainter& painter) { painter.fillPath(path, color); });
}

void GraphicsContext::strokePath(const QPainterPath& path) {
  const QPen stroke = pen();
  paint([&](QPainter& painter) { painter.strokePath(path, stroke); });
}

void GraphicsContext::paintBitmap(const QImage& bitmap, const QRectF& rect, const QTransform& local) {
  if (bitmap.isNull()) return;
  const QTransform mapping = local * toPixels();
  const QRectF inPixels = mapping.mapRect(rect);
  // A copy at the bitmap's own size onto whole pixels is done without resampling.
  const bool exact = mapping.type() <= QTransform::TxScale && inPixels.size() == QSizeF(bitmap.size()) &&
                     inPixels.topLeft() == QPointF(inPixels.topLeft().toPoint());
  paint(
      [&](QPainter& painter) {
        // At one pixel per unit, a 20 by 10 bitmap in a 20 by 10 rectangle at a whole position is
        // exact; at scale 2 the target is 40 by 20 and is resampled.
        if (!exact) {
          painter.drawImage(rect, bitmap);
          return;
        }
        painter.resetTransform();
        // The target corner is already in pixels, hence the reset. That drops negative scales too,
        // so mirroring restores them; under drawBitmap with a bottom-left origin, the two flips
        // cancel and m22 is positive.
        painter.drawImage(inPixels.topLeft(), bitmap.mirrored(mapping.m11() < 0, mapping.m22() < 0));
      },
      local);
}

void GraphicsContext::drawBitmap(const QImage& bitmap, const QRectF& rect) {
  paintBitmap(bitmap, rect, flipWithin(rect));
}

void GraphicsContext::drawImage(const Image& image, const QRectF& rect) {
  if (image.isNull()) return;
  paintBitmap(image.uprightBitmap(), rect, QTransform());
}

void GraphicsContext::drawText(const QString& text, const QFont& font, const QRectF& rect) {
  const QColor color = state().fill;
  paint([&](QPainter& painter) {
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, text);
  });
}

}  // namespace platform::image
