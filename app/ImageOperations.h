#pragma once

#include "platform/image/GraphicsContext.h"
#include "platform/image/Image.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

#include <memory>

namespace platform {
class PixelBuffer;
}
namespace platform::ui {
class Layer;
}

// Sizing, cropping, composing and redrawing of still pictures. Frames round by
// converting to single precision before flooring, so results match across callers.

bool hasAlpha(const platform::Image& image);
QList<QColor> mostFrequentColors(const platform::Image& image, int count);
// `rect` has a top-left origin; a null `image` gives the receiver back.
platform::Image imageByDrawingImage(const platform::Image& receiver, const platform::Image& image, const QRectF& rect);
platform::Image imageByFillingRect(const platform::Image& receiver, const QRectF& fillRect, const QRectF& clearRect);
// `rect` in bitmap pixels, top-left origin; empty when it misses the bitmap.
platform::Image imageAtRect(const platform::Image& receiver, const QRectF& rect);

platform::Image imageByScalingProportionallyToMaximumSize(const platform::Image& receiver, QSizeF size);
platform::Image imageByScalingProportionallyToMinimumSize(const platform::Image& receiver, QSizeF size);
platform::Image imageByScalingProportionallyToSize(const platform::Image& receiver, QSizeF size);
platform::Image imageByScalingToSize(const platform::Image& receiver, QSizeF size);
platform::Image imageByScalingProportionallyToFitTargetSize(const platform::Image& receiver, QSizeF size);
platform::Image imageByScalingProportionallyToFillSize(const platform::Image& receiver, QSizeF size);
platform::Image imageByAdjustingOrientation(const platform::Image& receiver);
platform::Image imageByDrawingToFillSize(const platform::Image& receiver, QSizeF size);

QRectF frameByScalingProportionallyToFitSize(const platform::Image& receiver, QSizeF size);
QRectF frameByScalingProportionallyToMaximumSize(const platform::Image& receiver, QSizeF size);
QRectF frameByScalingProportionallyToMinimumSize(const platform::Image& receiver, QSizeF size);
QRectF frameByScalingProportionallyToSize(const platform::Image& receiver, QSizeF size);
QRectF frameByScalingToSize(const platform::Image& receiver, QSizeF size);
QRectF frameByScalingProportionallyFromSizeToMaxSize(QSizeF from, QSizeF maxSize);
QRectF frameByScalingProportionallyFromSizeToFitSize(QSizeF from, QSizeF fitSize);
QRectF frameByScalingProportionallyfromSize(QSizeF from, QSizeF fillSize);

platform::Image imageRotatedByRadians(const platform::Image& receiver, double radians);
platform::Image imageRotatedByDegrees(const platform::Image& receiver, double degrees);
platform::Image imageFlippedUpsideDown(const platform::Image& receiver);
// Red, green, blue, premultiplied alpha, bottom-left origin; null when it cannot be made.
std::unique_ptr<platform::GraphicsContext> createBitmapRGBA8ContextFromSize(QSizeF size);
platform::Image imageByDrawingPathContours(const platform::Image& receiver, const QList<QPainterPath>& paths,
                                           const QColor& color);
platform::Image imageByMaskingBlackPixels(const platform::Image& receiver);
// Turns the layer as the picture's orientation says (a quarter turn also exchanges the
// bounds' sides); mirrored orientations turn as their plain counterparts. Answers the layer.
platform::ui::Layer& orientationTransform(const platform::Image& receiver, platform::ui::Layer& layer);
// Nothing is hidden in or read from pictures: both answer nothing.
platform::Image imageByHidingData(const platform::Image& receiver, const QByteArray& data);
QByteArray hiddenData(const platform::Image& receiver);

// Draws the bitmap at its own pixel size into the buffer's first `size` columns and rows (whole
// pixels, truncated), its bottom-left corner on that area's bottom-left corner; a larger bitmap
// loses its top and right. An ARGB buffer is drawn as opaque. Answers false, drawing nothing, for
// no bitmap, no buffer, a size outside the buffer or a buffer that is not 32-bit RGB.
bool writeCGImage(const QImage& bitmap, const std::shared_ptr<platform::PixelBuffer>& buffer, QSizeF size);
// A new opaque ARGB buffer of `size` (whole pixels, truncated) drawn as writeCGImage draws;
// null for no bitmap or a size no buffer can have.
std::shared_ptr<platform::PixelBuffer> pixelBufferFromCGImage(const QImage& bitmap, QSizeF size);
// Shrinks a bitmap so its longer side fits the bounds' longer side and its shorter
// side the shorter one, keeping the aspect ratio; smaller bitmaps come back unchanged.
QImage imageRefScalingToMaxBounds(const QImage& bitmap, QSizeF bounds);
// A copy of the buffer's pixels as an upright picture of scale 1, the first row on top; null for
// no buffer or a buffer that is not 32-bit RGB.
platform::Image imageFromPixelBuffer(const std::shared_ptr<platform::PixelBuffer>& buffer);
platform::Image imageWithSize(QSizeF size, const QColor& color);
// Tiles of ceil(width / columns) by ceil(height / rows), rows first; edge tiles are cut short.
QList<QRectF> gridsFromRectangleWithSize(QSizeF size, QSizeF split);
