#pragma once

#include "platform/image/Image.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>

#include <functional>
#include <optional>
#include <vector>

namespace platform::image {

// Byte order of one pixel in memory.
enum class PixelLayout {
  PremultipliedBGRA,  // 32-bit little-endian with alpha first: blue, green, red, alpha
  OpaqueBGRX,         // the same without alpha; the fourth byte is ignored
  PremultipliedRGBA,  // red, green, blue, alpha
  Grey,               // one byte per pixel, no alpha
};

// Which corner user space starts from before any transformation is applied.
enum class Origin { BottomLeft, TopLeft };

// A drawing surface over a bitmap with a current transformation, fill and
// stroke settings, clipping (rectangles, paths and grey image masks) and a
// saved-state stack. User-space units map to pixels through the transformation.
class GraphicsContext {
 public:
  // Owns a zero-filled bitmap (transparent black).
  GraphicsContext(QSize pixels, PixelLayout layout, Origin origin);
  // Draws into memory owned by the caller, rows of `bytesPerRow` bytes.
  GraphicsContext(uchar* data, QSize pixels, qsizetype bytesPerRow, PixelLayout layout, Origin origin);
  ~GraphicsContext();
  GraphicsContext(const GraphicsContext&) = delete;
  GraphicsContext& operator=(const GraphicsContext&) = delete;

  bool isValid() const { return !image_.isNull(); }
  QSize pixelSize() const { return image_.size(); }
  // A copy of the pixels drawn so far.
  QImage makeImage() const;

  void saveState();
  void restoreState();

  // The new transformation applies `transform` to user space first, then the current one.
  void concatTransform(const QTransform& transform);
  void translate(double dx, double dy);
  void scale(double sx, double sy);
  void rotate(double radians);
  QTransform transform() const { return state().transform; }

  void setFillColor(const QColor& color) { state().fill = color; }
  void setStrokeColor(const QColor& color) { state().stroke = color; }
  void setLineWidth(double width) { state().lineWidth = width; }
  void setHighQualityInterpolation(bool high) { state().smoothImages = high; }

  void clipToRect(const QRectF& rect);
  void clipToPath(const QPainterPath& path);
  // Light parts of `mask`, drawn into `rect` as drawBitmap would, stay paintable; dark parts and
  // everything outside the rectangle are clipped away. Transparent parts count as dark.
  void clipToMask(const QImage& mask, const QRectF& rect);

  void fillRect(const QRectF& rect);
  void strokeRect(const QRectF& rect);
  // Sets the pixels inside the rectangle to transparent (black in an opaque layout).
  void clearRect(const QRectF& rect);
  void fillPath(const QPainterPath& path);
  void strokePath(const QPainterPath& path);
  // Draws the bitmap with its first row at the rectangle's largest y, as a bottom-left
  // coordinate system expects; in a top-left system the picture comes out upside down.
  void drawBitmap(const QImage& bitmap, const QRectF& rect);
  // Draws the picture upright in a top-left coordinate system, honouring its orientation.
  void drawImage(const Image& image, const QRectF& rect);
  // Draws text centred in the rectangle with the fill colour.
  void drawText(const QString& text, const QFont& font, const QRectF& rect);

 private:
  struct State {
    QTransform transform;
    std::optional<QPainterPath> clip;  // in pixels
    QImage mask;                       // alpha coverage in pixels, or null
    QColor fill = Qt::black;
    QColor stroke = Qt::black;
    double lineWidth = 1.0;
    bool smoothImages = true;
  };

  State& state() { return states_.back(); }
  const State& state() const { return states_.back(); }
  QTransform toPixels() const { return state().transform * base_; }
  void begin(Origin origin);
  void prepare(QPainter& painter, const QTransform& userTransform) const;
  // Runs `draw` with the painter set up for user space (after `local`), through the mask when one is set.
  void paint(const std::function<void(QPainter&)>& draw, const QTransform& local = {});
  // Draws a bitmap into a rectangle of user space; pixel-exact copies are not resampled.
  void paintBitmap(const QImage& bitmap, const QRectF& rect, const QTransform& local);
  QPen pen() const;

  QImage image_;
  QTransform base_;
  QPainter painter_;
  std::vector<State> states_{State{}};
};

}  // namespace platform::image