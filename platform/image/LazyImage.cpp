/*
 * Describes a picture as a tree of shared, immutable nodes and turns the tree into pixels on
 * request. The building methods allocate a node that points at its operands and work out its
 * extent. Rendering walks down from the root, combining transforms on the way so that each node is
 * handed one mapping from its own coordinates to device pixels. Blends and filters need pixels of
 * their own, so they draw their operands into temporary bitmaps first.
 */
#include "platform/image/LazyImage.h"

#include <QPainter>

#include <cmath>

namespace platform::image {

namespace {
// Stands for the extent of an endless image; far beyond any picture drawn here.
const QRectF infiniteExtent(-1e9, -1e9, 2e9, 2e9);
}  // namespace

// One struct serves all kinds, and fields a kind does not use keep their defaults. Nodes are
// shared as const, so a subtree can belong to several images at once.
struct LazyImage::Node {
  enum class Kind { Bitmap, Color, Transform, Crop, Over, Blend, Filter };

  Kind kind = Kind::Bitmap;
  // In this node's own coordinates, so for a Transform node it is the rectangle after the move.
  QRectF extent;
  bool infinite = false;
  QImage bitmap;
  QColor color;
  QTransform transform;
  QRectF crop;
  BitmapFilter filter;
  // Transform, crop, filter: the image operated on. Over: foreground, background.
  // Blend: input, background, mask.
  std::shared_ptr<const Node> first, second, third;

  // Draws the node into the painter's device; `toDevice` maps this node's
  // coordinates to device pixels.
  void draw(QPainter& painter, const QTransform& toDevice) const;
  void drawBlend(QPainter& painter, const QTransform& toDevice) const;
  // True when the node is a bitmap, moved or scaled along the axes, that
  // covers every pixel of `region`.
  bool bitmapCovers(const QTransform& toDevice, const QRect& region) const;
};

namespace {

QRect deviceRect(QPainter& painter) { return QRect(0, 0, painter.device()->width(), painter.device()->height()); }

// The device pixels a rectangle of image coordinates touches, within the device.
QRect deviceRegion(QPainter& painter, const QTransform& toDevice, const QRectF& rect) {
  // Rounding goes outwards: x from 0.4 to 2.2 touches columns 0, 1 and 2. Partly covered edge
  // pixels are therefore cleared and clipped along with the rest.
  return toDevice.mapRect(rect).toAlignedRect() & deviceRect(painter);
}

// Turns a grey mask drawn over opaque black into coverage and applies it to `layer`.
void applyMask(QImage& layer, const QImage& mask) {
  // Both images must have the same size and 32-bit pixels, since one pair of indices walks both.
  for (int y = 0; y < layer.height(); ++y) {
    auto* pixels = reinterpret_cast<QRgb*>(layer.scanLine(y));
    const auto* coverage = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
    for (int x = 0; x < layer.width(); ++x) {
      const int grey = qGray(coverage[x]);
      const QRgb p = pixels[x];
      // Colour is scaled along with alpha because the pixels are premultiplied. A grey of 128
      // turns red 200, alpha 255 into red 100, alpha 128.
      pixels[x] = qRgba(qRed(p) * grey / 255, qGreen(p) * grey / 255, qBlue(p) * grey / 255, qAlpha(p) * grey / 255);
    }
  }
}

QImage transparentImage(QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

void prepare(QPainter& painter) {
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setRenderHint(QPainter::Antialiasing, false);
}

}  // namespace

void LazyImage::Node::draw(QPainter& painter, const QTransform& toDevice) const {
  switch (kind) {
    case Kind::Bitmap:
      // Bitmap rows run downwards while y grows upwards.
      painter.setTransform(QTransform(1, 0, 0, -1, 0, bitmap.height()) * toDevice);
      // For a height of 100 the bitmap's point (0, 0) lands at y = 100 and its lower edge at y =
      // 0.
      painter.drawImage(QPointF(0, 0), bitmap);
      return;
    case Kind::Color:
      painter.resetTransform();
      // The plane has no edges of its own; the clip set by a crop or by render is what bounds this
      // fill.
      painter.fillRect(deviceRect(painter), color);
      return;
    case Kind::Transform:
      // QTransform applies the left factor first: node to parent, then parent to device.
      first->draw(painter, transform * toDevice);
      return;
    case Kind::Crop:
      painter.save();
      // The clip is given in device pixels, so a transform left over from an earlier node must go
      // first. Intersecting keeps the limits of outer crops, and the restore stops this clip from
      // affecting siblings drawn later.
      painter.resetTransform();
      painter.setClipRect(deviceRegion(painter, toDevice, crop), Qt::IntersectClip);
      first->draw(painter, toDevice);
      painter.restore();
      return;
    case Kind::Over:
      // The background goes first so that the foreground lands on top of it.
      second->draw(painter, toDevice);
      first->draw(painter, toDevice);
      return;
    case Kind::Blend:
      drawBlend(painter, toDevice);
      return;
    case Kind::Filter: {
      const QRect pixels = extent.toAlignedRect();
      // The operand is rendered at one pixel per unit whatever the final scale is; the drawing
      // below then stretches the result.
      const QImage filtered = filter(LazyImage(first).renderedBitmap(), pixels);
      // Flips the rows and puts the lower-left corner back at the extent's origin. For an extent
      // at (10, 20) that is 40 high, row 0 starts at y = 60.
      painter.setTransform(QTransform(1, 0, 0, -1, pixels.x(), pixels.y() + filtered.height()) * toDevice);
      painter.drawImage(QPointF(0, 0), filtered);
      return;
    }
  }
}

bool LazyImage::Node::bitmapCovers(const QTransform& toDevice, const QRect& region) const {
  // Combines the transforms in the same order as draw, so the test sees the mapping the bitmap
  // will be drawn with.
  if (kind == Kind::Transform) return first->bitmapCovers(transform * toDevice, region);
  // A rotated or sheared bitmap may leave corners of the region bare, and other kinds may combine
  // several layers, so they answer false and take the clearing path.
  return kind == Kind::Bitmap && toDevice.type() <= QTransform::TxScale &&
         toDevice.mapRect(extent).contains(QRectF(region));
}

void LazyImage::Node::drawBlend(QPainter& painter, const QTransform& toDevice) const {
  // The background is drawn unmasked. If the input or the mask is missing, it is the whole result.
  if (second) second->draw(painter, toDevice);
  if (!first || !third) return;
  // Outside either extent the masked input is transparent, so the temporary bitmaps need cover no
  // more than the overlap.
  const QRect region = deviceRegion(painter, toDevice, first->extent & third->extent);
  if (region.isEmpty()) return;
  // Shifts device coordinates so that the region's top-left pixel becomes (0, 0) of the temporary
  // bitmaps.
  const QTransform toLayer = toDevice * QTransform::fromTranslate(-region.x(), -region.y());
  QImage layer = transparentImage(region.size());
  {
    // The inner scopes end each painter before applyMask reads and writes the pixels.
    QPainter layerPainter(&layer);
    prepare(layerPainter);
    first->draw(layerPainter, toLayer);
  }
  QImage mask(region.size(), QImage::Format_ARGB32_Premultiplied);
  // Opaque black makes places the mask does not draw count as zero coverage.
  mask.fill(Qt::black);
  {
    QPainter maskPainter(&mask);
    prepare(maskPainter);
    third->draw(maskPainter, toLayer);
  }
  applyMask(layer, mask);
  painter.resetTransform();
  // Laying the faded layer source-over lets the background through in proportion: at coverage 64
  // of 255, an opaque input contributes about a quarter.
  painter.drawImage(region.topLeft(), layer);
}

LazyImage LazyImage::withBitmap(const QImage& bitmap) {
  if (bitmap.isNull()) return {};
  auto node = std::make_shared<Node>();
  // A common premultiplied format spares later steps from handling the source's own format.
  node->bitmap = bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  node->extent = QRectF(0, 0, bitmap.width(), bitmap.height());
  return LazyImage(node);
}

LazyImage LazyImage::withColor(const QColor& color) {
  auto node = std::make_shared<Node>();
  node->kind = Node::Kind::Color;
  node->color = color;
  node->extent = infiniteExtent;
  node->infinite = true;
  return LazyImage(node);
}

bool LazyImage::isInfinite() const { return node_ && node_->infinite; }

QRectF LazyImage::extent() const { return node_ ? node_->extent : QRectF(); }

LazyImage LazyImage::transformed(const QTransform& transform) const {
  if (!node_) return {};
  auto node = std::make_shared<Node>();
  node->kind = Node::Kind::Transform;
  node->transform = transform;
  node->infinite = node_->infinite;
  // An endless image keeps the fixed huge extent, so shrinking it does not bring its edges into
  // view. Otherwise the extent is the bounding box, which for a rotation is larger than the
  // picture.
  node->extent = node->infinite ? infiniteExtent : transform.mapRect(node_->extent);
  node->first = node_;
  return LazyImage(node);
}

LazyImage LazyImage::movedTo(QPointF origin) const {
  // With y growing upwards, topLeft is the smallest x and y, which is the lower-left corner.
  const QPointF offset = origin - extent().topLeft();
  return transformed(QTransform::fromTranslate(offset.x(), offset.y()));
}

LazyImage LazyImage::centredOn(const QRectF& rect) const {
  const QPointF offset = rect.center() - extent().center();
  return transformed(QTransform::fromTranslate(offset.x(), offset.y()));
}

LazyImage LazyImage::cropped(const QRectF& rect) const {
  if (!node_) return {};
  auto node = std::make_shared<Node>();
  node->kind = Node::Kind::Crop;
  node->crop = rect;
  // The infinite flag stays false here, which is what lets a cropped colour be rendered on its
  // own. A rectangle that misses the image leaves an empty extent.
  node->extent = node_->extent & rect;
  node->first = node_;
  return LazyImage(node);
}

LazyImage LazyImage::over(const LazyImage& background) const {
  if (!node_) return background;
  if (!background.node_) return *this;
  auto node = std::make_shared<Node>();
  node->kind = Node::Kind::Over;
  node->infinite = node_->infinite || background.node_->infinite;
  // The union is a bounding box, so it can include gaps where neither side draws.
  node->extent = node->infinite ? infiniteExtent : node_->extent | background.node_->extent;
  node->first = node_;
  node->second = background.node_;
  return LazyImage(node);
}

LazyImage LazyImage::through(const LazyImage& mask, const LazyImage& background) const {
  auto node = std::make_shared<Node>();
  node->kind = Node::Kind::Blend;
  node->first = node_;
  node->second = background.node_;
  node->third = mask.node_;
  // An endless colour behind a finite mask shows no further than the mask, hence the intersection.
  // With either one missing, the extent falls back to the background's.
  const QRectF shown = node_ && mask.node_ ? node_->extent & mask.node_->extent : QRectF();
  node->infinite = background.isInfinite();
  node->extent = node->infinite ? infiniteExtent : shown | background.extent();
  return LazyImage(node);
}

LazyImage LazyImage::filtered(BitmapFilter filter) const {
  if (!node_ || node_->infinite || node_->extent.isEmpty()) return *this;
  auto node = std::make_shared<Node>();
  node->kind = Node::Kind::Filter;
  node->filter = std::move(filter);
  // Filters work on whole pixels, so the extent is rounded out: a width of 10.5 from x = 0 becomes
  // 11.
  node->extent = QRectF(node_->extent.toAlignedRect());
  node->first = node_;
  return LazyImage(node);
}

// The transform puts the top edge of `bounds` on row 0. With bounds of 100 by 50 at the origin and
// a target of 200 by 100, y = 50 maps to row 0 and y = 0 to row 100.
void LazyImage::render(QImage& target, const QRectF& bounds) const {
  if (!node_ || target.isNull() || bounds.isEmpty()) return;
  // Image coordinates of `bounds` to target pixels, turning y downwards.
  const QTransform toDevice = QTransform(1, 0, 0, -1, 0, 0) *
                              QTransform::fromTranslate(-bounds.x(), bounds.y() + bounds.height()) *
                              QTransform::fromScale(target.width() / bounds.width(), target.height() / bounds.height());
  QPainter painter(&target);
  prepare(painter);
  const QRect region = deviceRegion(painter, toDevice, node_->extent);
  if (region.isEmpty()) return;
  // A bitmap that covers the region is copied over what was there, which is what
  // drawing it over a cleared region comes to; a video frame costs one pass, not two.
  const bool covered = node_->bitmapCovers(toDevice, region);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  if (!covered) {
    // Clearing comes before source-over drawing, so old target pixels do not show through
    // translucent parts. It is confined to the region, leaving the rest of the target as it was.
    painter.fillRect(region, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  // Without this clip a colour node would fill the whole target.
  painter.setClipRect(region);
  node_->draw(painter, toDevice);
}

QImage LazyImage::renderedBitmap() const {
  if (!node_ || node_->infinite || node_->extent.isEmpty()) return {};
  const QRect pixels = node_->extent.toAlignedRect();
  QImage bitmap = transparentImage(pixels.size());
  // The bounds have the bitmap's own size, so one unit is one pixel and nothing is rescaled.
  render(bitmap, pixels);
  return bitmap;
}

}  // namespace platform::image
