/*
 * Paints a picture into a grey sample buffer, then uses those samples to fade the pixels of
 * another picture, stretching them when the sizes differ.
 */
#include "platform/image/ImageMask.h"

#include <QPainter>

namespace platform::image {

ImageMask ImageMask::fromImage(const QImage& source) {
  ImageMask mask;
  if (source.isNull()) return mask;
  const int width = source.width();
  const int height = source.height();
  // Rounds up to a multiple of 16: a width of 17 gives 32 bytes.
  const qsizetype bytesPerRow = (width + 15) / 16 * 16;
  mask.buffer_ = QByteArray(bytesPerRow * height, '\0');
  // The image borrows buffer_'s memory instead of owning it, so buffer_ must live as long as
  // samples_.
  mask.samples_ =
      QImage(reinterpret_cast<uchar*>(mask.buffer_.data()), width, height, bytesPerRow, QImage::Format_Grayscale8);
  QPainter painter(&mask.samples_);
  painter.drawImage(QRect(0, 0, width, height), source);
  return mask;
}

QImage ImageMask::apply(const QImage& picture) const {
  if (picture.isNull() || samples_.isNull()) return picture;
  QImage result = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage coverage = samples_.size() == result.size()
                              ? samples_
                              : samples_.scaled(result.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  for (int y = 0; y < result.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
    const uchar* samples = coverage.constScanLine(y);
    for (int x = 0; x < result.width(); ++x) {
      // Colour is premultiplied, so colour and alpha shrink together: sample 55 keeps 200, and a
      // channel of 128 becomes 100.
      const int keep = 255 - samples[x];
      const QRgb pixel = row[x];
      row[x] = qRgba(qRed(pixel) * keep / 255, qGreen(pixel) * keep / 255, qBlue(pixel) * keep / 255,
                     qAlpha(pixel) * keep / 255);
    }
  }
  return result;
}

}  // namespace platform::image
