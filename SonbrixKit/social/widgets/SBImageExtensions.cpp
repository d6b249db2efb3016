/*
 * Finds, scales and composes pictures. The lookups by name end in sbImageNamed, which resolves a
 * path in the resource bundle and then goes through one cache keyed by that path, while the
 * application's icon is read from its file at each call. The two drawing functions paint in points
 * onto a bitmap sized in pixels, and return it together with its scale so that it keeps its size
 * in points.
 */
#include "SonbrixKit/social/widgets/SBImageExtensions.h"

#include "SonbrixKit/social/models/Logging.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/views/TextLayout.h"

#include <QHash>
#include <QPainter>

#include <cmath>
#include <mutex>

using platform::image::Image;

namespace {

float floorSingle(float value) { return std::floor(value); }

QString resourceBundleFolder() { return QStringLiteral("SonbrixKitResources.bundle"); }

// The library's pictures never change while the program runs, and rows ask for the
// same few each time they are filled: each file is read and decoded once.
Image cachedImageAt(const QString& path) {
  // The lock is held across the lookup and the decoding, so two threads asking for the same new
  // path decode it once. Whatever fromFile returns is stored, a failed read included, so a path is
  // not tried twice.
  static std::mutex mutex;
  static QHash<QString, Image> images;
  std::scoped_lock lock(mutex);
  auto found = images.constFind(path);
  if (found == images.constEnd()) found = images.insert(path, Image::fromFile(path));
  return found.value();
}

// A bitmap of `size` points at `scale` pixels per point, filled with `fill`.
QImage canvas(const QSizeF& size, double scale, const QColor& fill) {
  // Rounding up keeps a fractional last row or column: 10.2 points at scale 2 become 21 pixels.
  // The minimum of 1 is there because a QImage with a zero side is null and cannot be painted on.
  QImage bitmap(qMax(1, int(std::ceil(size.width() * scale))), qMax(1, int(std::ceil(size.height() * scale))),
                QImage::Format_ARGB32_Premultiplied);
  bitmap.fill(fill);
  return bitmap;
}

}  // namespace

QRectF sbFrameByScalingProportionallyToSize(const QSizeF& imageSize, const QSizeF& targetSize) {
  // Equal sizes skip the rounding below, so a fractional size comes back unchanged.
  if (imageSize == targetSize) return {QPointF(0, 0), targetSize};
  const float widthFactor = float(targetSize.width() / imageSize.width());
  const float heightFactor = float(targetSize.height() / imageSize.height());
  // The smaller factor makes both sides fit. For 200 x 100 in 100 x 100 the factors are 0.5 and 1,
  // so the picture becomes 100 x 50 and sits at y = (100 - 50) / 2 = 25.
  const float factor = widthFactor < heightFactor ? widthFactor : heightFactor;
  const float width = floorSingle(float(imageSize.width()) * factor);
  const float height = floorSingle(float(imageSize.height()) * factor);
  return {floorSingle((float(targetSize.width()) - width) / 2), floorSingle((float(targetSize.height()) - height) / 2),
          width, height};
}

Image sbImageByScalingProportionallyToSize(const Image& image, const QSizeF& targetSize) {
  const QRectF frame = sbFrameByScalingProportionallyToSize(image.size(), targetSize);
  // A very thin picture can lose a side to the rounding down: 1000 x 1 in 100 x 100 gets height 0,
  // its frame is not valid, and the result is null.
  if (image.isNull() || !frame.isValid() || targetSize.isEmpty()) {
    qCWarning(lcSonbrixSocial) << "could not scale image";
    return {};
  }
  QImage bitmap = canvas(targetSize, image.scale(), Qt::black);
  QPainter painter(&bitmap);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.scale(image.scale(), image.scale());
  painter.drawImage(frame, image.uprightBitmap());
  // Ended before the bitmap is handed on, because copying a QImage that is still being painted
  // makes a deep copy.
  painter.end();
  return Image(bitmap, image.scale());
}

Image sb_ImageNamed(const QString& name) {
  const qsizetype firstDot = name.indexOf(QLatin1Char('.'));
  if (firstDot < 0) return sbImageNamed(name, name);
  return sbImageNamed(name.left(firstDot), name.mid(name.lastIndexOf(QLatin1Char('.')) + 1));
}

Image sb_PNGImageNamed(const QString& name) { return sbImageNamed(name, QStringLiteral("png")); }

Image sbImageNamed(const QString& name, const QString& type) {
  const QString path = platform::foundation::Bundle::main().pathForResource(name, type, resourceBundleFolder());
  return path.isEmpty() ? Image() : cachedImageAt(path);
}

Image sb_currentAppIcon() {
  const platform::foundation::Bundle& bundle = platform::foundation::Bundle::main();
  QString path = bundle.pathForResource(QStringLiteral("AppIcon60x60"), QStringLiteral("png"));
  if (path.isEmpty()) {
    // No level needs its own check: a missing key or an empty list yields an invalid QVariant,
    // which converts to an empty map, list or string, and the chain ends in an empty name.
    const QString listed = bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleIcons"))
                               .toMap()
                               .value(QStringLiteral("CFBundlePrimaryIcon"))
                               .toMap()
                               .value(QStringLiteral("CFBundleIconFiles"))
                               .toList()
                               .value(0)
                               .toString();
    if (!listed.isEmpty()) path = bundle.pathForResource(listed, QStringLiteral("png"));
  }
  return path.isEmpty() ? Image() : Image::fromFile(path);
}

Image sb_ImageWithText(const Image& image, const platform::ui::AttributedString& text, const QColor& background,
                       double screenScale) {
  const QSizeF textSize = text.boundingRect(QSizeF(1000, 1000)).size();
  const QSizeF imageSize = image.size();
  const double height = std::trunc(std::max(textSize.height(), imageSize.height()));
  // The 24 points are the 5 before the text and about 19 after it. A 20 x 20 picture with a 60 x
  // 16 text gives a canvas of 104 x 20, with the text at x = 25, y = 2.
  const double width = std::trunc(textSize.width() + imageSize.width() + 24);
  QImage bitmap = canvas({width, height}, screenScale, background);
  QPainter painter(&bitmap);
  painter.scale(screenScale, screenScale);
  platform::ui::TextLayout layout(text, platform::ui::Font::systemFont(17));
  layout.layout(textSize.width(), 0);
  layout.draw(painter, QRectF(QPointF(imageSize.width() + 5, std::trunc((height - textSize.height()) / 2)), textSize),
              platform::ui::TextAlignment::Left);
  painter.drawImage(QRectF(QPointF(0, (height - imageSize.height()) / 2), imageSize), image.uprightBitmap());
  painter.end();
  return Image(bitmap, screenScale);
}
