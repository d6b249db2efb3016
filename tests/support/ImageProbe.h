#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <functional>

namespace testsupport {

using PixelTest = std::function<bool(const QColor&)>;

// The colour at the middle of `image`; 0 for no image.
inline QRgb centrePixel(const QImage& image) {
  return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2);
}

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

// The contrast ratio between the lightest and the darkest pixel of `area`, by relative
// luminance (1 for a plain area, 21 for black on white); text of a ratio under about
// 4.5 is hard to read.
inline double contrastWithin(const QImage& image, const QRect& area) {
  const auto channel = [](int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  double lightest = 0, darkest = 1;
  const QRect inside = area & image.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      const double luminance =
          0.2126 * channel(pixel.red()) + 0.7152 * channel(pixel.green()) + 0.0722 * channel(pixel.blue());
      lightest = std::max(lightest, luminance);
      darkest = std::min(darkest, luminance);
    }
  }
  return inside.isEmpty() ? 1 : (lightest + 0.05) / (darkest + 0.05);
}

}  // namespace testsupport
