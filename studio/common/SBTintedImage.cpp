/*
 * Recolours a picture: each pixel keeps its own alpha and takes the tint's red, green and blue.
 * The tint's alpha is ignored.
 */
#include "studio/common/SBTintedImage.h"

QImage sbTintedImage(const QImage& source, const QColor& tint) {
  // This format is not premultiplied, so the colour can be written without scaling it by alpha.
  QImage image = source.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) line[x] = qRgba(tint.red(), tint.green(), tint.blue(), qAlpha(line[x]));
  }
  return image;
}
