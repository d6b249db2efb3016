#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QTransform>

#include <functional>
#include <memory>

namespace platform::image {

// A picture described by how to make it: bitmaps and endless colours, moved by
// affine transforms, cropped, laid over each other, blended through grey masks and
// run through bitmap filters. Nothing is drawn until `render`, so a chain of
// operations costs one pass over the pixels that end up visible.
// Coordinates have their origin at the bottom left with y growing upwards; a
// bitmap's first row is its top. Values are immutable and cheap to copy; they may
// be shared between threads, and a filter runs on the thread that renders.
class LazyImage {
 public:
  // Makes the filtered pixels from the pixels of `extent` (whole pixels, first row on
  // top); must answer a bitmap of the same size, premultiplied ARGB32.
  using BitmapFilter = std::function<QImage(const QImage& bitmap, const QRect& extent)>;

  // The empty image: draws nothing, has an empty extent.
  LazyImage() = default;
  // The bitmap with its lower-left corner at (0, 0) and one unit per pixel.
  static LazyImage withBitmap(const QImage& bitmap);
  // An endless plane of one colour; crop it before rendering it on its own.
  static LazyImage withColor(const QColor& color);

  bool isNull() const { return !node_; }
  bool isInfinite() const;
  // The rectangle outside which the image is transparent; huge when infinite.
  QRectF extent() const;

  LazyImage transformed(const QTransform& transform) const;
  LazyImage scaled(double sx, double sy) const { return transformed(QTransform::fromScale(sx, sy)); }
  // Translated so that the extent's origin lands on `origin`.
  LazyImage movedTo(QPointF origin) const;
  // Translated so that the extent's centre lands on the centre of `rect`.
  LazyImage centredOn(const QRectF& rect) const;
  LazyImage cropped(const QRectF& rect) const;
  // This image laid source-over onto `background`; a null side is left out.
  LazyImage over(const LazyImage& background) const;
  // This image where `mask` is white, `background` where it is black, mixed in
  // between by the mask's grey level; outside the mask's extent the mask counts as black.
  LazyImage through(const LazyImage& mask, const LazyImage& background) const;
  // The filter applied to the pixels of the extent, which must be finite.
  LazyImage filtered(BitmapFilter filter) const;

  // Replaces the pixels of `target` that the image's extent covers with the image;
  // `target` shows the region `bounds` of the image's coordinates, its first row at
  // the top of `bounds`. Pixels outside the extent keep what they held.
  void render(QImage& target, const QRectF& bounds) const;
  // The pixels of the extent (rounded out to whole pixels), transparent where
  // nothing is drawn; null for an empty or infinite image.
  QImage renderedBitmap() const;

 private:
  struct Node;
  explicit LazyImage(std::shared_ptr<const Node> node) : node_(std::move(node)) {}

  std::shared_ptr<const Node> node_;
};

}  // namespace platform::image
