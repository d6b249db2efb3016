#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <functional>

namespace testsupport {

using PixelTest = std::function<bool(const QColor&)>;

// The smallest rectangle holding every pixel that passes `test`; empty when none does.
inline QRect boundsWhere(const QImage& image, const PixelTest& test) {
  QRect found;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (test(image.pixelColor(x, y))) found |= QRect(x, y, 1, 1);
    }
  }
  return found;
}

inline int countWhere(const QImage& image, const PixelTest& test) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += test(image.pixelColor(x, y)) ? 1 : 0;
  }
  return count;
}

// Whether a pixel is close to `colour` in every channel, alpha included.
inline PixelTest near(const QColor& colour, int tolerance = 40) {
  return [colour, tolerance](const QColor& pixel) {
    return qAbs(pixel.red() - colour.red()) <= tolerance && qAbs(pixel.green() - colour.green()) <= tolerance &&
           qAbs(pixel.blue() - colour.blue()) <= tolerance && qAbs(pixel.alpha() - colour.alpha()) <= tolerance;
  };
}

}  // namespace testsupport
