#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

namespace platform::image {

// How the stored pixels must be turned to show the picture upright.
enum class ImageOrientation { Up, Down, Left, Right, UpMirrored, DownMirrored, LeftMirrored, RightMirrored };

// A picture: its stored bitmap, the number of pixels per point and the
// orientation in which the bitmap is shown. Sizes are in points.
class Image {
 public:
  Image() = default;
  explicit Image(QImage bitmap, double scale = 1.0, ImageOrientation orientation = ImageOrientation::Up);
  static Image fromFile(const QString& path, double scale = 1.0);

  bool isNull() const { return bitmap_.isNull(); }
  const QImage& bitmap() const { return bitmap_; }
  double scale() const { return scale_; }
  ImageOrientation orientation() const { return orientation_; }

  // Size in points as shown: the bitmap's size divided by the scale, with
  // width and height exchanged for the quarter-turn orientations.
  QSizeF size() const;
  // The bitmap turned as the orientation says.
  QImage uprightBitmap() const;

 private:
  QImage bitmap_;
  double scale_ = 1.0;
  ImageOrientation orientation_ = ImageOrientation::Up;
};

}  // namespace platform::image