/*
 * Scales, crops, rotates, masks and samples pictures, and moves them to and from pixel buffers.
 * Scaling works in two steps: a frame function computes where the picture lands, then the picture
 * is drawn there on a canvas. Canvases come mainly from imageContext or QXCGBitmapContext, and
 * finishedImage turns a failed one into a null picture with a warning. hasAlpha often decides
 * whether the canvas is opaque, and itself uses a frame function to shrink its probe. The
 * pixel-buffer functions touch buffer memory under a lock.
 */
#include "platform/image/ImageOperations.h"
#include "platform/image/Logging.h"

#include "platform/image/QXCGBitmapContext.h"
#include "platform/image/SinglePrecisionRounding.h"
#include "platform/media/PixelBuffer.h"
#include "platform/ui/views/Layer.h"

#include <QDebug>
#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace platform::image {

namespace {
constexpr double degreesPerRadian = 57.29577951308232;
constexpr double radiansPerDegree = 0.017453292519943295;
constexpr double alphaProbeSide = 102;
constexpr double colourSampleSide = 170;

// Fitting takes the smaller ratio and covering the larger: 200 × 100 into 50 × 50 gives 0.25 here
// and 0.5 in largerRatio. The sides of `from` are divisors, so they must not be zero.
double smallerRatio(QSizeF from, QSizeF to) { return std::min(to.width() / from.width(), to.height() / from.height()); }
double largerRatio(QSizeF from, QSizeF to) { return std::max(to.width() / from.width(), to.height() / from.height()); }

// Scales by `ratio` with single-precision flooring.
QSizeF flooredSize(QSizeF from, double ratio) {
  return QSizeF(floor32(ratio * from.width()), floor32(ratio * from.height()));
}

// As flooredSize, but keeps the size when `ratio` would enlarge it.
QSizeF shrunkSize(QSizeF from, double ratio) { return ratio >= 1 ? from : flooredSize(from, ratio); }

// The offset goes negative when the size exceeds the box, which crops both sides: 100 in 50 starts
// at -25. Fractions floor down, so 45 in 50 starts at 2.
QRectF centred(QSizeF size, QSizeF box) {
  return QRectF(floor32((box.width() - size.width()) * 0.5), floor32((box.height() - size.height()) * 0.5),
                size.width(), size.height());
}

// Whole pixels for a size in points, ignoring the last bits of rounding error (a rotated frame).
int pixelCount(double points, double scale) { return static_cast<int>(std::ceil(points * scale - 1e-9)); }

// An image context as the redrawing operations use it: top-left origin, in points at `scale`.
std::unique_ptr<GraphicsContext> imageContext(QSizeF size, double scale, bool opaque) {
  const QSize pixels(pixelCount(size.width(), scale), pixelCount(size.height(), scale));
  auto context = std::make_unique<GraphicsContext>(
      pixels, opaque ? PixelLayout::OpaqueBGRX : PixelLayout::PremultipliedBGRA, Origin::TopLeft);
  context->scale(scale, scale);
  return context;
}

Image finishedImage(const GraphicsContext& context, double scale) {
  // Callers draw first and leave the validity test to this point, so a canvas that could not be
  // made becomes a null picture here.
  if (!context.isValid()) {
    qCWarning(lcImage) << "could not scale image";
    return {};
  }
  return Image(context.makeImage(), scale);
}

// `size` is the canvas and `frame` the picture's place on it, so a smaller frame leaves margins
// and a larger one is cropped. The result keeps the receiver's scale.
Image redrawn(const Image& receiver, QSizeF size, const QRectF& frame) {
  if (receiver.isNull()) return {};
  auto context = imageContext(size, receiver.scale(), !hasAlpha(receiver));
  context->drawImage(receiver, frame);
  return finishedImage(*context, receiver.scale());
}

Image finishedImage(const QXCGBitmapContext& context) {
  Image image = context.imageFromCurrentContext();
  if (image.isNull()) qCWarning(lcImage) << "could not scale image";
  return image;
}

// Whole pixels for a side of a pixel buffer, truncated; 0 for a side no buffer can have.
int bufferSide(double side) {
  // Tested before the cast because converting an out-of-range double to int is undefined; NaN
  // fails the comparison and gives 0. The limit is one past maximumSide since a fraction above it
  // still truncates to an allowed side.
  return side >= 1 && side < platform::media::PixelBuffer::maximumSide + 1 ? static_cast<int>(side) : 0;
}

bool isRgb32(platform::media::PixelFormat format) {
  return format == platform::media::PixelFormat::BGRA32 || format == platform::media::PixelFormat::ARGB32;
}

template <typename Change>
void changePixels(uchar* data, QSize size, qsizetype bytesPerRow, Change change) {
  for (int y = 0; y < size.height(); ++y) {
    auto* row = reinterpret_cast<quint32*>(data + y * bytesPerRow);
    for (int x = 0; x < size.width(); ++x) row[x] = change(row[x]);
  }
}

// Read as a little-endian word, a pixel in alpha, red, green, blue order turned end for end is
// in the blue-first order our bitmaps use, and back.
quint32 reversed(quint32 pixel) { return qbswap(pixel); }
quint32 reversedOpaque(quint32 pixel) { return qbswap(pixel) | 0xff000000u; }
}  // namespace

// The format test settles pictures without an alpha channel cheaply; others are drawn and searched
// for a pixel that is not opaque, so an unused alpha channel counts as none. Larger pictures are
// probed shrunk: 408 × 204 is drawn at 102 × 51. A failed probe canvas also answers false.
bool hasAlpha(const Image& image) {
  if (image.isNull() || !image.bitmap().hasAlphaChannel()) return false;
  QSizeF size = image.size();
  if (size.width() > alphaProbeSide || size.height() > alphaProbeSide) {
    size = frameByScalingProportionallyToMaximumSize(image, QSizeF(alphaProbeSide, alphaProbeSide)).size();
  }
  auto context = createBitmapRGBA8ContextFromSize(size);
  if (!context) return false;
  context->drawBitmap(image.bitmap(), QRectF(QPointF(0, 0), size));
  const QImage pixels = context->makeImage();
  for (int y = 0; y < pixels.height(); ++y) {
    const uchar* row = pixels.constScanLine(y);
    for (int x = 0; x < pixels.width(); ++x) {
      if (row[x * 4 + 3] != 255) return true;
    }
  }
  return false;
}

// Counts opaque pixels in coarse colour buckets, then picks the fullest bucket up to `count`
// times. The list is shorter than `count` when fewer buckets were seen.
QList<QColor> mostFrequentColors(const Image& image, int count) {
  if (image.bitmap().format() == QImage::Format_Alpha8) return {QColor(Qt::transparent)};
  QImage pixels = image.uprightBitmap();
  const QSizeF size = image.size();
  if (size.width() > colourSampleSide || size.height() > colourSampleSide) {
    // The whole picture, shrunk to the frame's size; the frame's centring offset
    // belongs to a 170 × 170 canvas and would push part of it out of this one.
    const QRectF frame = frameByScalingProportionallyToMaximumSize(image, QSizeF(colourSampleSide, colourSampleSide));
    auto context = imageContext(frame.size(), 1.0, false);
    context->drawImage(image, QRectF(QPointF(0, 0), frame.size()));
    pixels = context->makeImage();
  }
  pixels = pixels.convertToFormat(QImage::Format_ARGB32);
  QList<QRgb> order;
  QHash<QRgb, int> counts;
  for (int y = 0; y < pixels.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    for (int x = 0; x < pixels.width(); ++x) {
      if (qAlpha(row[x]) != 255) continue;
      // Three bits a channel remain, giving 512 possible buckets: 200 becomes 6, which is returned
      // as 6 × 0.125 = 0.75. The top level 7 comes back as 0.875, not 1.
      const QRgb reduced = qRgb(qRed(row[x]) >> 5, qGreen(row[x]) >> 5, qBlue(row[x]) >> 5);
      if (!counts.contains(reduced)) order << reduced;
      ++counts[reduced];
    }
  }
  QList<QColor> colours;
  const int wanted = std::min<qsizetype>(count, order.size());
  for (int i = 0; i < wanted; ++i) {
    QRgb best = order.front();
    for (const QRgb value : order) {
      // The strict comparison gives ties to the colour seen first, which is why `order` is kept
      // beside the hash.
      if (counts[value] > counts[best]) best = value;
    }
    // Zeroing takes the bucket out of later rounds; `wanted` never exceeds the number of buckets,
    // so an unused one is left for each round.
    counts[best] = 0;
    colours << QColor::fromRgbF(qRed(best) * 0.125f, qGreen(best) * 0.125f, qBlue(best) * 0.125f, 1.0f);
  }
  return colours;
}

Image imageByDrawingImage(const Image& receiver, const Image& image, const QRectF& rect) {
  if (image.isNull()) return receiver;
  const QSizeF size = receiver.size();
  QXCGBitmapContext context(size, !hasAlpha(receiver), receiver.scale());
  context.drawImage(receiver, QRectF(QPointF(0, 0), size));
  // The vertical position is turned round to count from the opposite edge: in a height of 100, a
  // rect at y 10 and 20 high goes to 100 - 30 = 70.
  context.drawImage(image, QRectF(rect.x(), size.height() - rect.bottom(), rect.width(), rect.height()));
  return context.imageFromCurrentContext();
}

Image imageByFillingRect(const Image& receiver, const QRectF& fillRect, const QRectF& clearRect) {
  // Not opaque whatever the receiver is, since the cleared area needs alpha to become transparent.
  QXCGBitmapContext context(fillRect.size(), false, receiver.scale());
  context.drawImage(receiver, fillRect);
  context.context().clearRect(
      QRectF(clearRect.x(), fillRect.height() - clearRect.bottom(), clearRect.width(), clearRect.height()));
  return context.imageFromCurrentContext();
}

Image imageAtRect(const Image& receiver, const QRectF& rect) {
  // Works in bitmap pixels, not points. toAlignedRect widens to whole pixels, so x 1.5 with width
  // 2 covers columns 1 to 3; the intersection stops QImage::copy from padding the result beyond
  // the bitmap.
  const QRect area = rect.toAlignedRect().intersected(receiver.bitmap().rect());
  if (area.isEmpty()) return {};
  return Image(receiver.bitmap().copy(area));
}

// This and the next three functions share redrawn and differ in the frame they pass. Here the
// picture fits inside the canvas and is not enlarged.
Image imageByScalingProportionallyToMaximumSize(const Image& receiver, QSizeF size) {
  return redrawn(receiver, size, frameByScalingProportionallyToMaximumSize(receiver, size));
}

Image imageByScalingProportionallyToMinimumSize(const Image& receiver, QSizeF size) {
  return redrawn(receiver, size, frameByScalingProportionallyToMinimumSize(receiver, size));
}

Image imageByScalingProportionallyToSize(const Image& receiver, QSizeF size) {
  return redrawn(receiver, size, frameByScalingProportionallyToSize(receiver, size));
}

Image imageByScalingToSize(const Image& receiver, QSizeF size) {
  return redrawn(receiver, size, frameByScalingToSize(receiver, size));
}

// The canvas takes the scaled size itself, so there are no margins: 200 × 100 into 50 × 50 gives a
// 50 × 25 picture, where imageByScalingProportionallyToSize gives 50 × 50 with the picture
// centred.
Image imageByScalingProportionallyToFitTargetSize(const Image& receiver, QSizeF size) {
  return imageByScalingToSize(receiver, receiver.size() * smallerRatio(receiver.size(), size));
}

Image imageByScalingProportionallyToFillSize(const Image& receiver, QSizeF size) {
  return imageByScalingToSize(receiver, receiver.size() * largerRatio(receiver.size(), size));
}

Image imageByAdjustingOrientation(const Image& receiver) {
  return redrawn(receiver, receiver.size(), QRectF(QPointF(0, 0), receiver.size()));
}

Image imageByDrawingToFillSize(const Image& receiver, QSizeF size) {
  const double ratio = largerRatio(receiver.size(), size);
  // Even sides keep the centring offset whole on an even canvas: 90 × 60 filling 30 × 30 has ratio
  // 0.5, so 45 rounds up to 46 and x is (30 - 46) / 2 = -8.
  const auto evenCeiling = [](double value) {
    const double rounded = ceil32(value);
    return std::fmod(rounded, 2.0) != 0 ? rounded + 1 : rounded;
  };
  const double width = evenCeiling(ratio * receiver.size().width());
  const double height = evenCeiling(ratio * receiver.size().height());
  const QRectF exact((size.width() - width) * 0.5, (size.height() - height) * 0.5, width, height);
  // Rounds outward so the edges fall on whole points: with a canvas 31 wide and a width of 46,
  // -7.5 to 38.5 becomes -8 to 39.
  const QRectF integral(QPointF(std::floor(exact.left()), std::floor(exact.top())),
                        QPointF(std::ceil(exact.right()), std::ceil(exact.bottom())));
  QXCGBitmapContext context(size, !hasAlpha(receiver), receiver.scale());
  context.drawImage(receiver, integral);
  return finishedImage(context);
}

QRectF frameByScalingProportionallyToFitSize(const Image& receiver, QSizeF size) {
  return frameByScalingProportionallyFromSizeToFitSize(receiver.size(), size);
}

QRectF frameByScalingProportionallyToMaximumSize(const Image& receiver, QSizeF size) {
  const QSizeF from = receiver.size();
  return centred(shrunkSize(from, smallerRatio(from, size)), size);
}

// Covers the box but does not enlarge, so a picture smaller than the box keeps its own size,
// centred.
QRectF frameByScalingProportionallyToMinimumSize(const Image& receiver, QSizeF size) {
  const QSizeF from = receiver.size();
  if (from == size) return QRectF(QPointF(0, 0), from);
  return centred(shrunkSize(from, largerRatio(from, size)), size);
}

QRectF frameByScalingProportionallyToSize(const Image& receiver, QSizeF size) {
  return frameByScalingProportionallyFromSizeToSize(receiver.size(), size);
}

QRectF frameByScalingProportionallyFromSizeToSize(QSizeF from, QSizeF size) {
  if (from == size) return QRectF(QPointF(0, 0), size);
  return centred(flooredSize(from, smallerRatio(from, size)), size);
}

QRectF frameByScalingToSize(const Image&, QSizeF size) { return QRectF(QPointF(0, 0), size); }

QRectF frameByScalingProportionallyFromSizeToMaxSize(QSizeF from, QSizeF maxSize) {
  constexpr double smallestSide = 10;
  const double shorter = std::min(from.width(), from.height());
  double ratio = smallerRatio(from, maxSize);
  // Keeps a long thin picture from vanishing: 1000 × 20 into 100 × 100 has ratio 0.1 and a short
  // side of 2, so the ratio becomes 10 / 20 = 0.5 and the frame 500 × 10 at (-200, 45). A side
  // already under 10 is still not enlarged, because of shrunkSize.
  if (ratio * shorter < smallestSide) ratio = smallestSide / shorter;
  return centred(shrunkSize(from, ratio), maxSize);
}

QRectF frameByScalingProportionallyFromSizeToFitSize(QSizeF from, QSizeF fitSize) {
  const QSizeF size = from * smallerRatio(from, fitSize);
  return QRectF(std::max((fitSize.width() - size.width()) / 2, 0.0),
                std::max((fitSize.height() - size.height()) / 2, 0.0), size.width(), size.height());
}

QRectF frameByScalingProportionallyfromSize(QSizeF from, QSizeF fillSize) {
  if (from == fillSize) return QRectF(QPointF(0, 0), from);
  return centred(flooredSize(from, largerRatio(from, fillSize)), fillSize);
}

Image imageRotatedByRadians(const Image& receiver, double radians) {
  return imageRotatedByDegrees(receiver, radians * degreesPerRadian);
}

Image imageRotatedByDegrees(const Image& receiver, double degrees) {
  if (receiver.isNull()) return {};
  const double angle = degrees * radiansPerDegree;
  const QSizeF size = receiver.size();
  // The canvas is the bounding box of the turned picture: 100 × 50 at 90 degrees needs 50 × 100.
  const QSizeF rotated = QTransform().rotateRadians(angle).mapRect(QRectF(QPointF(0, 0), size)).size();
  auto context = imageContext(rotated, receiver.scale(), !hasAlpha(receiver));
  // Moves the origin to the canvas centre before rotating, so the picture, drawn symmetrically
  // about the origin, turns about its middle. The vertical flip cancels the one drawBitmap gives
  // on a top-left canvas.
  context->translate(rotated.width() / 2, rotated.height() / 2);
  context->rotate(angle);
  context->scale(1, -1);
  context->drawBitmap(receiver.bitmap(), QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height()));
  return finishedImage(*context, receiver.scale());
}

Image imageFlippedUpsideDown(const Image& receiver) {
  if (receiver.isNull()) return {};
  auto context = imageContext(receiver.size(), receiver.scale(), !hasAlpha(receiver));
  // No explicit flip is needed: drawBitmap on a top-left canvas comes out upside down, which
  // imageRotatedByDegrees undoes with a transform.
  context->drawBitmap(receiver.bitmap(), QRectF(QPointF(0, 0), receiver.size()));
  return finishedImage(*context, receiver.scale());
}

// Fractions are cut, so 10.9 gives 10 pixels. Callers must test for null, as hasAlpha does.
std::unique_ptr<GraphicsContext> createBitmapRGBA8ContextFromSize(QSizeF size) {
  auto context =
      std::make_unique<GraphicsContext>(QSize(static_cast<int>(size.width()), static_cast<int>(size.height())),
                                        PixelLayout::PremultipliedRGBA, Origin::BottomLeft);
  if (!context->isValid()) {
    qCWarning(lcImage) << "Bitmap context not created";
    return nullptr;
  }
  return context;
}

Image imageByDrawingPathContours(const Image& receiver, const QList<QPainterPath>& paths, const QColor& color) {
  const QSizeF size = receiver.size();
  QXCGBitmapContext context(size, !hasAlpha(receiver), receiver.scale());
  context.drawImage(receiver, QRectF(QPointF(0, 0), size));
  QPainterPath all;
  for (const QPainterPath& path : paths) all.addPath(path);
  context.context().setStrokeColor(color);
  context.context().strokePath(all);
  return context.imageFromCurrentContext();
}

Image imageByMaskingBlackPixels(const Image& receiver) {
  if (receiver.isNull()) return {};
  // Premultiplied colour is already what drawing over black yields, so forcing alpha to 255 is
  // enough: white at alpha 128 becomes opaque grey 128, and a fully transparent pixel becomes
  // black and is then cleared.
  QImage pixels = receiver.bitmap().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < pixels.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(pixels.scanLine(y));
    for (int x = 0; x < pixels.width(); ++x) {
      // Opaque first (as if drawn over black), then pure black becomes transparent.
      const QRgb opaque = qRgb(qRed(row[x]), qGreen(row[x]), qBlue(row[x]));
      row[x] = (opaque & 0xffffff) == 0 ? 0 : opaque;
    }
  }
  const QSizeF size = receiver.size();
  auto context = imageContext(size, 1.0, false);
  context->concatTransform(QTransform(1, 0, 0, -1, 0, size.height()));
  context->drawBitmap(pixels, QRectF(QPointF(0, 0), size));
  return finishedImage(*context, 1.0);
}

platform::ui::Layer& orientationTransform(const Image& receiver, platform::ui::Layer& layer) {
  constexpr double pi = 3.14159265358979323846;
  double angle = 0;
  bool quarterTurn = true;
  switch (receiver.orientation()) {
    case ImageOrientation::Down:
    case ImageOrientation::DownMirrored:
      angle = pi;
      quarterTurn = false;
      break;
    case ImageOrientation::Left:
    case ImageOrientation::LeftMirrored:
      angle = -pi / 2;
      break;
    case ImageOrientation::Right:
    case ImageOrientation::RightMirrored:
      angle = pi / 2;
      break;
    default:
      return layer;
  }
  // QTransform multiplies the rotation in front, so it acts before the transform the layer already
  // has.
  layer.setTransform(QTransform(layer.transform()).rotateRadians(angle));
  // A quarter turn exchanges the sides, so 100 × 50 bounds become 50 × 100.
  if (quarterTurn) {
    const QRectF bounds = layer.bounds();
    layer.setBounds(QRectF(bounds.y(), bounds.x(), bounds.height(), bounds.width()));
  }
  return layer;
}

Image imageByHidingData(const Image&, const QByteArray&) { return {}; }

QByteArray hiddenData(const Image&) { return {}; }

QImage imageRefScalingToMaxBounds(const QImage& bitmap, QSizeF bounds) {
  if (bitmap.isNull()) return bitmap;
  const bool landscape = bitmap.width() >= bitmap.height();
  double longer = std::max(bitmap.width(), bitmap.height());
  double shorter = std::min(bitmap.width(), bitmap.height());
  // The long side is compared with the long bound and the short with the short, so the orientation
  // of `bounds` does not matter.
  const double longBound = std::max(bounds.width(), bounds.height());
  const double shortBound = std::min(bounds.width(), bounds.height());
  const double longExcess = (longer - longBound) / longer;
  const double shortExcess = (shorter - shortBound) / shorter;
  if (longExcess <= 0 && shortExcess <= 0) return bitmap;
  // The side with the greater excess decides, which makes the other fit too: 400 × 300 in 200 ×
  // 200 has excesses 0.5 and 0.33, giving 200 × 150; in 300 × 100 they are 0.25 and 0.67, giving
  // 133 × 100.
  if (longExcess > shortExcess) {
    longer = longBound;
    shorter = floor32(shorter * (1 - longExcess));
  } else {
    shorter = shortBound;
    longer = floor32(longer * (1 - shortExcess));
  }
  const QSizeF size = landscape ? QSizeF(longer, shorter) : QSizeF(shorter, longer);
  auto context = imageContext(size, 1.0, !bitmap.hasAlphaChannel());
  context->drawImage(Image(bitmap), QRectF(QPointF(0, 0), size));
  return finishedImage(*context, 1.0).bitmap();
}

// Returns false before touching the pixels when the bitmap, buffer, format or size does not suit.
// The picture is drawn at its own pixel size, not stretched to `size`, which bounds the area
// written.
bool writeCGImage(const QImage& bitmap, const std::shared_ptr<platform::media::PixelBuffer>& buffer, QSizeF size) {
  const QSize area(bufferSide(size.width()), bufferSide(size.height()));
  if (bitmap.isNull() || !buffer || !isRgb32(buffer->pixelFormat()) || area.isEmpty() ||
      area.width() > buffer->width() || area.height() > buffer->height()) {
    return false;
  }
  const bool argb = buffer->pixelFormat() == platform::media::PixelFormat::ARGB32;
  platform::media::PixelBuffer::ScopedLock lock(*buffer, platform::media::PixelBuffer::LockMode::ReadWrite);
  uchar* data = buffer->baseAddress();
  const auto bytesPerRow = static_cast<qsizetype>(buffer->bytesPerRow());
  // Our bitmap layouts put blue first, so ARGB pixels are turned for the drawing and turned back
  // after. Their first byte counts as ignored: it is made opaque, and drawing keeps it so.
  if (argb) changePixels(data, area, bytesPerRow, reversedOpaque);
  {
    GraphicsContext context(data, area, bytesPerRow, argb ? PixelLayout::OpaqueBGRX : PixelLayout::PremultipliedBGRA,
                            Origin::BottomLeft);
    context.drawBitmap(bitmap, QRectF(QPointF(0, 0), QSizeF(bitmap.size())));
  }
  // Runs after the context's scope has closed and over the same area as the first pass; a
  // different area would leave pixels in the wrong byte order.
  if (argb) changePixels(data, area, bytesPerRow, reversed);
  return true;
}

std::shared_ptr<platform::media::PixelBuffer> pixelBufferFromCGImage(const QImage& bitmap, QSizeF size) {
  if (bitmap.isNull()) return nullptr;
  auto buffer = platform::media::PixelBuffer::create(QSize(bufferSide(size.width()), bufferSide(size.height())),
                                                     platform::media::PixelFormat::ARGB32);
  if (!buffer || !writeCGImage(bitmap, buffer, size)) return nullptr;
  return buffer;
}

Image imageFromPixelBuffer(const std::shared_ptr<platform::media::PixelBuffer>& buffer) {
  if (!buffer || !isRgb32(buffer->pixelFormat())) return {};
  QImage pixels;
  {
    platform::media::PixelBuffer::ScopedLock lock(*buffer, platform::media::PixelBuffer::LockMode::ReadOnly);
    // The QImage borrows the buffer's memory, so it is copied before the lock ends.
    pixels = QImage(buffer->constBaseAddress(), buffer->width(), buffer->height(),
                    static_cast<qsizetype>(buffer->bytesPerRow()), QImage::Format_ARGB32_Premultiplied)
                 .copy();
  }
  if (buffer->pixelFormat() == platform::media::PixelFormat::ARGB32) {
    changePixels(pixels.bits(), pixels.size(), pixels.bytesPerLine(), reversed);
  }
  return Image(pixels);
}

Image imageWithSize(QSizeF size, const QColor& color) {
  QXCGBitmapContext context(size, true, 1.0);
  context.context().setFillColor(color);
  context.context().fillRect(QRectF(QPointF(0, 0), size));
  return context.imageFromCurrentContext();
}

QList<QRectF> gridsFromRectangleWithSize(QSizeF size, QSizeF split) {
  // `split` holds the tiles wanted in each direction; its sides and those of `size` must be
  // positive, as they are divided by. A width of 100 split in 3 gives 34, 34 and 32. Rounding up
  // can yield fewer tiles than asked: 10 split in 6 gives five tiles of 2.
  const double tileHeight = ceil32(size.height() / split.height());
  const double tileWidth = ceil32(size.width() / split.width());
  const int rows = static_cast<int>(ceil32(size.height() / tileHeight));
  const int columns = static_cast<int>(ceil32(size.width() / tileWidth));
  QList<QRectF> tiles;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      // An edge tile reaches the rectangle's edge, so the tiles cover it whole.
      const double width = j * tileWidth + tileWidth > size.width() ? size.width() - j * tileWidth : tileWidth;
      const double height = i * tileHeight + tileHeight > size.height() ? size.height() - i * tileHeight : tileHeight;
      tiles << QRectF(j * tileWidth, i * tileHeight, width, height);
    }
  }
  return tiles;
}

}  // namespace platform::image
