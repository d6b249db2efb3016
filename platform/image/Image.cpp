/*
 * Loads a bitmap and works out its size in points and its upright picture from the scale and
 * orientation. The stored bitmap is never altered: uprightBitmap turns or mirrors it anew on each
 * call.
 */
#include "platform/image/Image.h"

#include <QTransform>

namespace platform::image {

namespace {
bool turnsQuarter(ImageOrientation orientation) {
  switch (orientation) {
    case ImageOrientation::Left:
    case ImageOrientation::Right:
    case ImageOrientation::LeftMirrored:
    case ImageOrientation::RightMirrored:
      return true;
    default:
      return false;
  }
}
}  // namespace

// A zero, negative or NaN scale becomes 1.0, so size() can divide by it.
Image::Image(QImage bitmap, double scale, ImageOrientation orientation)
    : bitmap_(std::move(bitmap)), scale_(scale > 0 ? scale : 1.0), orientation_(orientation) {}

Image Image::fromFile(const QString& path, double scale) {
  QImage bitmap;
  if (path.isEmpty() || !bitmap.load(path)) return {};
  return Image(std::move(bitmap), scale);
}

QSizeF Image::size() const {
  const QSizeF points(bitmap_.width() / scale_, bitmap_.height() / scale_);
  // A 200 by 100 bitmap at scale 2 measures 100 by 50, or 50 by 100 when shown as Left.
  return turnsQuarter(orientation_) ? points.transposed() : points;
}

QImage Image::uprightBitmap() const {
  switch (orientation_) {
    case ImageOrientation::Up:
      return bitmap_;
    case ImageOrientation::Down:
      return bitmap_.transformed(QTransform().rotate(180));
    case ImageOrientation::Left:
      // With y pointing down, positive angles turn clockwise, so this is a counterclockwise turn.
      return bitmap_.transformed(QTransform().rotate(-90));
    case ImageOrientation::Right:
      return bitmap_.transformed(QTransform().rotate(90));
    case ImageOrientation::UpMirrored:
      return bitmap_.mirrored(true, false);
    case ImageOrientation::DownMirrored:
      return bitmap_.mirrored(false, true);
    case ImageOrientation::LeftMirrored:
      // Mirroring must come first; turning first would give the RightMirrored picture.
      return bitmap_.mirrored(true, false).transformed(QTransform().rotate(-90));
    case ImageOrientation::RightMirrored:
      return bitmap_.mirrored(true, false).transformed(QTransform().rotate(90));
  }
  return bitmap_;
}

}  // namespace platform::image
