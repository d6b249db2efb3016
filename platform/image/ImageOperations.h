#pragma once

#include "platform/image/GraphicsContext.h"
#include "platform/image/Image.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

#include <memory>

namespace platform::media {
class PixelBuffer;
}
namespace platform::ui {
class Layer;
}

namespace platform::image {

// Sizing, cropping, composing and redrawing of still pictures. Frames round by
// converting to single precision before flooring, so results match across callers.

bool hasAlpha(const Image& image);
QList<QColor> mostFrequentColors(const Image& image, int count);
// `rect` has a top-left origin; a null `image` gives the receiver back.
Image imageByDrawingImage(const Image& receiver, const Image& image, const QRectF& rect);
Image imageByFillingRect(const Image& receiver, const QRectF& fillRect, const QRectF& clearRect);
// `rect` in bitmap pixels, top-left origin; empty when it misses the bitmap.
Image imageAtRect(const Image& receiver, const QRectF& rect);

Image imageByScalingProportionallyToMaximumSize(const Image& receiver, QSizeF size);
Image imageByScalingProportionallyToMinimumSize(const Image& receiver, QSizeF size);
Image imageByScalingProportionallyToSize(const Image& receiver, QSizeF size);
Image imageByScalingToSize(const Image& receiver, QSizeF size);
Image imageByScalingProportionallyToFitTargetSize(const Image& receiver, QSizeF size);
Image imageByScalingProportionallyToFillSize(const Image& receiver, QSizeF size);
Image imageByAdjustingOrientation(const Image& receiver);
Image imageByDrawingToFillSize(const Image& receiver, QSizeF size);

QRectF frameByScalingProportionallyToFitSize(const Image& receiver, QSizeF size);
QRectF frameByScalingProportionallyToMaximumSize(const Image& receiver, QSizeF size);
QRectF frameByScalingProportionallyToMinimumSize(const Image& receiver, QSizeF size);
QRectF frameByScalingProportionallyToSize(const Image& receiver, QSizeF size);
QRectF frameByScalingToSize(const Image& receiver, QSizeF size);
// The aspect-fit frame of a picture of size `from` in `size`, as frameByScalingProportionallyToSize.
QRectF frameByScalingProportionallyFromSizeToSize(QSizeF from, QSizeF size);
QRectF frameByScalingProportionallyFromSizeToMaxSize(QSizeF from, QSizeF maxSize);
QRectF frameByScalingProportionallyFromSizeToFitSize(QSizeF from, QSizeF fitSize);
QRectF frameByScalingProportionallyfromSize(QSizeF from, QSizeF fillSize);

Image imageRotatedByRadians(const Image& receiver, double radians);
Image imageRotatedByDegrees(const Image& receiver, double degrees);
Image imageFlippedUpsideDown(const Image& receiver);
// Red, green, blue, premultiplied alpha, bottom-left origin; null when it cannot be made.
std::unique_ptr<GraphicsContext> createBitmapRGBA8ContextFromSize(QSizeF size);
Image imageByDrawingPathContours(const Image& receiver, const QList<QPainterPath>& paths, const QColor& color);
Image imageByMaskingBlackPixels(const Image& receiver);
// Turns the layer as the picture's orientation says (a quarter turn also exchanges the
// bounds' sides); mirrored orientations turn as their plain counterparts. Answers the layer.
platform::ui::Layer& orientationTransform(const Image& receiver, platform::ui::Layer& layer);
// Nothing is hidden in or read from pictures: both answer nothing.
Image imageByHidingData(const Image& receiver, const QByteArray& data);
QByteArray hiddenData(const Image& receiver);

// Draws the bitmap at its own pixel size into the buffer's first `size` columns and rows (whole
// pixels, truncated), its bottom-left corner on that area's bottom-left corner; a larger bitmap
// loses its top and right. An ARGB buffer is drawn as opaque. Answers false, drawing nothing, for
// no bitmap, no buffer, a size outside the buffer or a buffer that is not 32-bit RGB.
bool writeCGImage(const QImage& bitmap, const std::shared_ptr<platform::media::PixelBuffer>& buffer, QSizeF size);
// A new opaque ARGB buffer of `size` (whole pixels, truncated) drawn as writeCGImage draws;
// null for no bitmap or a size no buffer can have.
std::shared_ptr<platform::media::PixelBuffer> pixelBufferFromCGImage(const QImage& bitmap, QSizeF size);
// Shrinks a bitmap so its longer side fits the bounds' longer side and its shorter
// side the shorter one, keeping the aspect ratio; smaller bitmaps come back unchanged.
QImage imageRefScalingToMaxBounds(const QImage& bitmap, QSizeF bounds);
// A copy of the buffer's pixels as an upright picture of scale 1, the first row on top; null for
// no buffer or a buffer that is not 32-bit RGB.
Image imageFromPixelBuffer(const std::shared_ptr<platform::media::PixelBuffer>& buffer);
Image imageWithSize(QSizeF size, const QColor& color);
// Tiles of ceil(width / columns) by ceil(height / rows), rows first; edge tiles are cut short.
QList<QRectF> gridsFromRectangleWithSize(QSizeF size, QSizeF split);

}  // namespace platform::image
