/*
 * Turns a filter name into a type number and that number into a treatment of pixels. Video frames
 * go through filterCIImage, which attaches the treatment to a lazy image to be run at rendering;
 * still images go through filterUIImage, which wraps the bitmap, uses the same path and renders at
 * once. Both first ask changesPictures, so a filter without effect hands back its input and costs
 * no rendering. The type and tint are shared between threads and are read and written under the
 * mutex.
 */
#include "studio/composition/QXVideoCompositorFilter.h"

#include "studio/composition/SBColourEffects.h"
#include "studio/composition/SBStylizeEffects.h"

#include <QHash>

using platform::image::Image;
using platform::image::LazyImage;

namespace {

// The intensity the colour filter always receives.
constexpr double colorTintIntensity = 0.4;
// Cell width of the dot patterns, as a fraction of the picture's width.
constexpr double patternCellWidth = 0.015;

// Built on the first call and shared afterwards; C++ makes that initialisation thread-safe. It
// holds more names than filterNames offers, so "Halftone" or "Comic" still resolve although they
// are not in the offered list.
const QHash<QString, int>& typesByName() {
  static const QHash<QString, int> types{
      {QStringLiteral("None"), QXVideoCompositorFilter::None},
      {QStringLiteral("Soft"), QXVideoCompositorFilter::Soft},
      {QStringLiteral("Grayscale"), QXVideoCompositorFilter::Grayscale},
      {QStringLiteral("Noir"), QXVideoCompositorFilter::Noir},
      {QStringLiteral("Sepia"), QXVideoCompositorFilter::Sepia},
      {QStringLiteral("Halftone"), QXVideoCompositorFilter::Halftone},
      {QStringLiteral("Toon"), QXVideoCompositorFilter::Toon},
      {QStringLiteral("Dot"), QXVideoCompositorFilter::Dot},
      {QStringLiteral("Posterize"), QXVideoCompositorFilter::Posterize},
      {QStringLiteral("Monet"), QXVideoCompositorFilter::Monet},
      {QStringLiteral("Sand"), QXVideoCompositorFilter::Sand},
      {QStringLiteral("Instant"), QXVideoCompositorFilter::Instant},
      {QStringLiteral("Faded"), QXVideoCompositorFilter::Faded},
      {QStringLiteral("Warm"), QXVideoCompositorFilter::Warm},
      {QStringLiteral("Film"), QXVideoCompositorFilter::Film},
      {QStringLiteral("Prime"), QXVideoCompositorFilter::Prime},
      {QStringLiteral("Vintage"), QXVideoCompositorFilter::Vintage},
      {QStringLiteral("Color"), QXVideoCompositorFilter::Color},
      {QStringLiteral("Comic"), QXVideoCompositorFilter::Comic},
  };
  return types;
}

// Applies the treatment of `type` to a premultiplied bitmap; `tint` is the tint image
// drawn over the same pixels, used by the colour filter only.
QImage treat(QImage bitmap, int type, const QImage& tint) {
  // The effects come in two kinds: those that alter `bitmap` in place, after which it is returned,
  // and those that return a new image. `bitmap` is taken by value so that the first kind has an
  // image of its own to work on.
  switch (type) {
    case QXVideoCompositorFilter::Soft:
      return SBStylizeEffects::skinSmoothing(bitmap, 0.75, 8.0, 0.6);
    case QXVideoCompositorFilter::Grayscale:
      SBColourEffects::grayscale(bitmap);
      return bitmap;
    case QXVideoCompositorFilter::Noir:
      SBColourEffects::noir(bitmap);
      return bitmap;
    case QXVideoCompositorFilter::Sepia:
      SBColourEffects::sepia(bitmap, 0.8);
      return bitmap;
    case QXVideoCompositorFilter::Halftone:
      return SBStylizeEffects::halftone(bitmap, patternCellWidth);
    case QXVideoCompositorFilter::Toon:
      return SBStylizeEffects::posterize(bitmap, 6);
    case QXVideoCompositorFilter::Dot:
      return SBStylizeEffects::polkaDot(bitmap, patternCellWidth, 0.9);
    case QXVideoCompositorFilter::Posterize:
      return SBStylizeEffects::posterize(bitmap, 10);
    case QXVideoCompositorFilter::Monet:
      return SBStylizeEffects::kuwahara(bitmap, 6);
    case QXVideoCompositorFilter::Sand:
      return SBStylizeEffects::sharpen(bitmap, 10.0);
    case QXVideoCompositorFilter::Instant:
      SBColourEffects::instant(bitmap);
      return bitmap;
    case QXVideoCompositorFilter::Faded:
      SBColourEffects::fade(bitmap);
      return bitmap;
    case QXVideoCompositorFilter::Warm:
      SBColourEffects::transfer(bitmap);
      return bitmap;
    case QXVideoCompositorFilter::Film:
      SBColourEffects::process(bitmap);
      return bitmap;
    case QXVideoCompositorFilter::Prime:
      SBColourEffects::prime(bitmap);
      return bitmap;
    case QXVideoCompositorFilter::Vintage:
      SBColourEffects::vintage(bitmap);
      return bitmap;
    case QXVideoCompositorFilter::Color:
      SBColourEffects::colorTint(bitmap, tint, colorTintIntensity);
      return bitmap;
    case QXVideoCompositorFilter::Comic:
      return SBStylizeEffects::comic(bitmap);
    // Reached by None and by numbers outside the table; the picture passes through untouched.
    default:
      return bitmap;
  }
}

// The range test relies on None being the lowest type and Comic the highest: 18 passes, while 0,
// -1 and 19 do not. A type added after Comic needs this bound moved, or it would have no effect.
// The colour type also needs a tint, as there is nothing to blend without one.
bool changesPictures(int type, const LazyImage& tint) {
  return type > QXVideoCompositorFilter::None && type <= QXVideoCompositorFilter::Comic &&
         (type != QXVideoCompositorFilter::Color || !tint.isNull());
}

}  // namespace

// Apart from "Original", these have to match the keys of typesByName exactly, since filterFromName
// looks them up. They are keys, not translated text: a translated name would resolve to None.
QStringList QXVideoCompositorFilter::filterNames() {
  return {QStringLiteral("Original"), QStringLiteral("Noir"),    QStringLiteral("Sepia"), QStringLiteral("Instant"),
          QStringLiteral("Faded"),    QStringLiteral("Vintage"), QStringLiteral("Warm"),  QStringLiteral("Film"),
          QStringLiteral("Prime"),    QStringLiteral("Color"),   QStringLiteral("Soft"),  QStringLiteral("Toon")};
}

// The lookup is case-sensitive: "Sepia" gives 4, "sepia" gives 0.
int QXVideoCompositorFilter::filterFromName(const QString& name) { return typesByName().value(name, None); }

QXVideoCompositorFilter::QXVideoCompositorFilter(int filterType) : filterType_(filterType) {}

int QXVideoCompositorFilter::filterType() const {
  std::lock_guard guard(mutex_);
  return filterType_;
}

void QXVideoCompositorFilter::setFilterType(int filterType) {
  std::lock_guard guard(mutex_);
  filterType_ = filterType;
}

LazyImage QXVideoCompositorFilter::colorTintImage() const {
  std::lock_guard guard(mutex_);
  return colorTintImage_;
}

void QXVideoCompositorFilter::setColorTintImage(const LazyImage& tint) {
  std::lock_guard guard(mutex_);
  colorTintImage_ = tint;
}

LazyImage QXVideoCompositorFilter::filterCIImage(const LazyImage& image) const {
  // Type and tint are copied under one lock. The lock is released before the image work, so a
  // setter on another thread does not wait for it.
  std::unique_lock guard(mutex_);
  const int type = filterType_;
  const LazyImage tint = colorTintImage_;
  guard.unlock();
  if (image.isNull() || !changesPictures(type, tint)) return image;
  // The closure holds its own copies and never touches the filter object, so it may run after the
  // type has changed or the filter has been destroyed.
  return image.filtered([type, tint](const QImage& bitmap, const QRect& extent) {
    QImage tintPixels;
    if (type == Color) {
      tintPixels = QImage(bitmap.size(), QImage::Format_ARGB32_Premultiplied);
      // A new QImage has uninitialised memory. Clearing it first leaves pixels the tint does not
      // cover transparent instead of random.
      tintPixels.fill(Qt::transparent);
      // Drawn for the same extent as the frame, so tint and frame pixels line up even when a part
      // of the picture is rendered.
      tint.render(tintPixels, extent);
    }
    return treat(bitmap, type, tintPixels);
  });
}

Image QXVideoCompositorFilter::filterUIImage(const Image& image) const {
  if (image.isNull() || !changesPictures(filterType(), colorTintImage())) return image;
  // Turned upright first, because the result is built from bare pixels and the scale. The
  // conversion provides the premultiplied format that treat expects.
  const QImage upright = image.uprightBitmap().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const LazyImage filtered = filterCIImage(LazyImage::withBitmap(upright));
  return Image(filtered.renderedBitmap(), image.scale());
}
