/*
 * Recolours bitmaps pixel by pixel through one shared loop, eachColour, which hands a straight
 * float colour to the effect's lambda and stores the result. The small helpers do not clamp, so
 * values may leave 0 to 1 between steps and are brought back when the pixel is stored. An effect
 * that feeds a curve has to clamp first. The order of steps within an effect is part of its look,
 * and no state is kept between calls.
 */
#include "studio/composition/SBColourEffects.h"

#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct Colour {
  float r, g, b;
};

// The weights add up to 1, so a grey keeps its value.
float luminance(const Colour& c) { return 0.2125f * c.r + 0.7154f * c.g + 0.0721f * c.b; }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
Colour saturate(const Colour& c, float saturation) {
  // Moves the channels away from or towards their luminance: 0 gives grey, 1 changes nothing. With
  // luminance 0.5 and saturation 1.35, a channel of 0.7 becomes 0.77.
  const float l = luminance(c);
  return {l + (c.r - l) * saturation, l + (c.g - l) * saturation, l + (c.b - l) * saturation};
}
Colour contrast(const Colour& c, float amount) {
  // Middle grey, 0.5, is the fixed point; at 1.15 a channel of 0.8 becomes 0.845.
  return {(c.r - 0.5f) * amount + 0.5f, (c.g - 0.5f) * amount + 0.5f, (c.b - 0.5f) * amount + 0.5f};
}
Colour mix(const Colour& a, const Colour& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Colour sepiaTone(const Colour& c) {
  // Bright colours overshoot: white gives a red of 1.351, which is cut to 1 on storing.
  return {0.393f * c.r + 0.769f * c.g + 0.189f * c.b, 0.349f * c.r + 0.686f * c.g + 0.168f * c.b,
          0.272f * c.r + 0.534f * c.g + 0.131f * c.b};
}

// Calls `change(colour, x, y)` on the straight colour of every visible pixel and stores
// the result premultiplied again, clamped to 0...1.
template <typename Change>
void eachColour(QImage& image, Change change) {
  for (int y = 0; y < image.height(); ++y) {
    // Reading a row as QRgb needs a 32-bit format. The non-const scanLine detaches the bitmap
    // first if it shares its pixels.
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int alpha = qAlpha(row[x]);
      // A fully transparent pixel has no colour to recover, and its alpha would divide by zero.
      if (alpha == 0) continue;
      // One division undoes the premultiplying and the 0 to 255 range together: red 64 at alpha
      // 128 becomes 0.5.
      const float unmultiply = 1.0f / alpha;
      Colour c{qRed(row[x]) * unmultiply, qGreen(row[x]) * unmultiply, qBlue(row[x]) * unmultiply};
      c = change(c, x, y);
      // Clamping before multiplying keeps the channels at or below alpha, as premultiplied pixels
      // require.
      row[x] = qRgba(qRound(clamp01(c.r) * alpha), qRound(clamp01(c.g) * alpha), qRound(clamp01(c.b) * alpha), alpha);
    }
  }
}

// A curve through the points, straight between them.
float throughPoints(float v, const std::array<QPointF, 5>& points) {
  // Finds the first point at or right of the value and interpolates from the one before: on the
  // vintage curve 0.6 lies between (0.5, 0.55) and (0.75, 0.8) and gives 0.65. The x values must
  // rise strictly, or the division fails.
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (v <= points[i].x()) {
      const QPointF& a = points[i - 1];
      const QPointF& b = points[i];
      return float(a.y() + (b.y() - a.y()) * (v - a.x()) / (b.x() - a.x()));
    }
  }
  return float(points.back().y());
}

// Brightness factor of a vignette at `distance` from the centre (1 at a corner): 1 in
// the middle, falling with the square of the distance over half the radius.
float darkening(double distance, double radius, double intensity) {
  const double reach = distance / (radius / 2);
  // With radius 1.75 and intensity 1 a corner has reach 1.14 and keeps about 0.35 of its
  // brightness. The lower bound stops the factor from turning negative further out.
  return float(std::max(0.0, 1.0 - intensity * 0.5 * reach * reach));
}

}  // namespace

namespace SBColourEffects {

void grayscale(QImage& image) {
  eachColour(image, [](Colour c, int, int) {
    const float l = luminance(c);
    return Colour{l, l, l};
  });
}

void noir(QImage& image) {
  eachColour(image, [](Colour c, int, int) {
    // The clamp is needed because the cubic below turns back outside 0 to 1. Luminance 0.3 becomes
    // 0.22 here and about 0.124 after the curve.
    const float l = clamp01((luminance(c) - 0.5f) * 1.4f + 0.5f);
    const float curved = l * l * (3 - 2 * l);  // deeper shadows, brighter highlights
    return Colour{curved, curved, curved};
  });
}

void sepia(QImage& image, double intensity) {
  eachColour(image, [=](Colour c, int, int) { return mix(c, sepiaTone(c), float(intensity)); });
}

void instant(QImage& image) {
  eachColour(image, [](Colour c, int, int) {
    c = saturate(c, 0.85f);
    // Black ends at (0.08, 0.05, 0.03), and white at full red, 0.98 green and 0.88 blue.
    return Colour{0.08f + 0.92f * c.r * 1.05f, 0.05f + 0.93f * c.g, 0.03f + 0.85f * c.b};
  });
}

void fade(QImage& image) {
  eachColour(image, [](Colour c, int, int) {
    c = contrast(saturate(c, 0.55f), 0.8f);
    // Together with the contrast step, black ends at 0.185 and white at 0.865.
    return Colour{0.1f + 0.85f * c.r, 0.1f + 0.85f * c.g, 0.1f + 0.85f * c.b};
  });
}

void transfer(QImage& image) {
  eachColour(image, [](Colour c, int, int) {
    c = saturate(c, 1.1f);
    return Colour{c.r * 1.08f + 0.03f, c.g * 1.02f + 0.01f, c.b * 0.85f};
  });
}

void process(QImage& image) {
  eachColour(image, [](Colour c, int, int) {
    c = contrast(c, 1.15f);
    // The darker the pixel, the more blue and green it gains: grey 0.2 becomes 0.155 after
    // contrast, then about 0.143 red and 0.229 blue.
    const float shadow = 1 - luminance(c);
    return Colour{c.r * 0.92f, c.g * 0.98f + 0.02f * shadow, c.b * 1.04f + 0.08f * shadow};
  });
}

void prime(QImage& image) {
  eachColour(image, [](Colour c, int, int) { return contrast(saturate(c, 1.35f), 1.08f); });
}

void colorTint(QImage& image, const QImage& tint, double intensity) {
  // ARGB32 holds straight colours, so the tint's opacity enters once, as part of the mixing
  // weight. The tint is read at the image's own x and y and must cover its size.
  const QImage tintPixels = tint.convertToFormat(QImage::Format_ARGB32);
  eachColour(image, [&](Colour c, int x, int y) {
    const QRgb t = reinterpret_cast<const QRgb*>(tintPixels.constScanLine(y))[x];
    const Colour tintColour{qRed(t) / 255.0f, qGreen(t) / 255.0f, qBlue(t) / 255.0f};
    return mix(c, tintColour, float(intensity) * qAlpha(t) / 255.0f);
  });
}

void vintage(QImage& image) {
  static const std::array<QPointF, 5> toneCurve{QPointF(0, 0), QPointF(0.3, 0.25), QPointF(0.5, 0.55),
                                                QPointF(0.75, 0.8), QPointF(1, 1)};
  const QPointF centre(image.width() / 2.0, image.height() / 2.0);
  // Dividing by this makes the distance 1 at a corner whatever the proportions.
  const double halfDiagonal = std::hypot(centre.x(), centre.y());
  const Colour pink{1.0f, 105 / 255.0f, 180 / 255.0f};
  eachColour(image, [&](Colour c, int x, int y) {
    c = contrast(saturate(c, 1.2f), 1.01f);
    // Saturation and contrast can push channels outside 0 to 1, where the curve is not meant to be
    // read.
    c = {throughPoints(clamp01(c.r), toneCurve), throughPoints(clamp01(c.g), toneCurve),
         throughPoints(clamp01(c.b), toneCurve)};
    const double distance = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()) / halfDiagonal;
    const float vignette = darkening(distance, 1.75, 1.0);
    c = {c.r * vignette, c.g * vignette, c.b * vignette};
    c = mix(c, sepiaTone(c), 0.65f);
    // The wash lies only over the picture: transparent pixels are skipped above.
    return mix(c, pink, 0.05f);
  });
}

}  // namespace SBColourEffects
