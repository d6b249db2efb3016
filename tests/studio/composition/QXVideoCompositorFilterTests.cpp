/*
 * Judges picture filters by what they do to one synthetic picture. The picture has areas made for
 * measuring: a ramp for contrast and tone, colour bars for saturation and edges, and noise for
 * smoothing. Each filter runs on it, and a condition of its own compares statistics or single
 * pixels before and after. Other tests cover the mapping from names to types, the types that
 * change nothing, the tint image and transparency.
 */
#include "studio/composition/QXVideoCompositorFilter.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using platform::image::Image;
using platform::image::LazyImage;

namespace {

// Statistics of a picture that say how it looks.
struct Look {
  double luma = 0;        // mean, 0 to 255
  double contrast = 0;    // standard deviation of luma
  double saturation = 0;  // mean of max - min channel
  double warmth = 0;      // mean of red - blue
};

// Sums over the area in one pass and divides at the end. The area must lie inside the image and
// must not be empty, since its pixel count is the divisor. QRect's right() and bottom() are the
// last pixels inside, hence the <= in the loops.
Look lookOf(const QImage& image, const QRect& area) {
  Look look;
  double sumSquares = 0;
  const int count = area.width() * area.height();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // The weights add up to 1, so a grey pixel keeps its own value as luma.
      const double l = 0.2125 * c.red() + 0.7154 * c.green() + 0.0721 * c.blue();
      look.luma += l;
      sumSquares += l * l;
      look.saturation += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
      look.warmth += c.red() - c.blue();
    }
  }
  look.luma /= count;
  look.saturation /= count;
  look.warmth /= count;
  // The variance is the mean of the squares minus the square of the mean. On a flat area rounding
  // can push it slightly below zero, and the clamp keeps the root from becoming NaN.
  look.contrast = std::sqrt(std::max(0.0, sumSquares / count - look.luma * look.luma));
  return look;
}

// Counts the different red values as a measure of how many tonal levels are left. One channel is
// enough to tell a stepped picture from a smooth one.
int distinctReds(const QImage& image) {
  QSet<int> values;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) values.insert(image.pixelColor(x, y).red());
  return int(values.size());
}

// 480 by 320: a left-to-right grey ramp on top, four colour bars 80 wide below, and
// a noisy mid-grey square in the bottom-right corner.
const QRect rampArea(0, 0, 480, 160);
const QRect barsArea(0, 160, 320, 160);
const QRect noiseArea(320, 160, 160, 160);

QImage testPicture() {
  QImage picture(480, 320, QImage::Format_ARGB32_Premultiplied);
  for (int x = 0; x < 480; ++x) {
    // Runs from 0 at x = 0 to 255 at x = 479; x = 240 gives 61200 / 479, which is 127 after
    // integer division.
    const int grey = x * 255 / 479;
    for (int y = 0; y < 160; ++y) picture.setPixelColor(x, y, QColor(grey, grey, grey));
  }
  QPainter painter(&picture);
  const QColor bars[] = {QColor(200, 40, 40), QColor(40, 180, 60), QColor(50, 70, 200), QColor(220, 200, 60)};
  // The bars meet at x = 80, 160 and 240. The edge between red at 79 and green at 80 is where the
  // Monet and Comic cases look.
  for (int i = 0; i < 4; ++i) painter.fillRect(80 * i, 160, 80, 160, bars[i]);
  painter.end();
  // A fixed seed gives the same noise in each run, so the thresholds below stay meaningful.
  QRandomGenerator noise(7);
  for (int y = 160; y < 320; ++y)
    for (int x = 320; x < 480; ++x) {
      // bounded(41) yields 0 to 40, so the greys lie between 100 and 140.
      const int grey = 120 + int(noise.bounded(41)) - 20;
      picture.setPixelColor(x, y, QColor(grey, grey, grey));
    }
  return picture;
}

QImage filtered(int type, const QImage& picture) {
  const QXVideoCompositorFilter filter(type);
  return filter.filterCIImage(LazyImage::withBitmap(picture)).renderedBitmap();
}

}  // namespace

TEST(QXVideoCompositorFilterTests, EveryDisplayNameMapsToItsType) {
  const QStringList names = QXVideoCompositorFilter::filterNames();
  // Pairs with filterNames() by position: changing the order of the names means changing it here
  // too.
  const QList<int> types{0, 3, 4, 11, 12, 16, 13, 14, 15, 17, 1, 6};
  ASSERT_EQ(names.size(), types.size());
  for (int i = 0; i < names.size(); ++i) {
    EXPECT_EQ(QXVideoCompositorFilter::filterFromName(names[i]), types[i]) << names[i].toStdString();
  }
  EXPECT_EQ(QXVideoCompositorFilter::filterFromName("Monet"), QXVideoCompositorFilter::Monet);
  // A name that is not known maps to 0, the same value as the first entry of the list.
  EXPECT_EQ(QXVideoCompositorFilter::filterFromName("Unknown"), 0);
}

TEST(QXVideoCompositorFilterTests, EachFilterChangesThePictureAsItsLookSaysAndKeepsItsSize) {
  struct Case {
    int type;
    const char* look;
    // Gets the picture before and after filtering and returns whether the change described by look
    // is there.
    std::function<bool(const QImage& before, const QImage& after)> shows;
  };
  const auto grey = [](const QImage& after, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QColor c = after.pixelColor(x, y);
        // Exact equality: a difference of one step between channels already counts as colour.
        if (c.red() != c.green() || c.green() != c.blue()) return false;
      }
    return true;
  };
  const auto look = [](const QImage& image, const QRect& area) { return lookOf(image, area); };
  const Case cases[] = {
      {QXVideoCompositorFilter::Soft, "noise smoothed, mid-tones lighter",
       [&](auto& b, auto& a) {
         return look(a, noiseArea).contrast < look(b, noiseArea).contrast / 2 &&
                look(a, noiseArea).luma > look(b, noiseArea).luma + 10;
       }},
      {QXVideoCompositorFilter::Grayscale, "grey everywhere", [&](auto&, auto& a) { return grey(a, a.rect()); }},
      {QXVideoCompositorFilter::Noir, "grey with more contrast",
       [&](auto& b, auto& a) { return grey(a, a.rect()) && look(a, rampArea).contrast > look(b, rampArea).contrast; }},
      {QXVideoCompositorFilter::Sepia, "brown greys",
       [&](auto& b, auto& a) { return look(a, rampArea).warmth > look(b, rampArea).warmth + 20; }},
      {QXVideoCompositorFilter::Halftone, "black dots on white",
       [&](auto&, auto& a) {
         // The ramp is nearly black at x = 2 (grey 1) and nearly white at x = 477 (grey 253).
         // Exactly two red values in the result means no dot has a softened edge.
         const QColor dark = a.pixelColor(2, 10), light = a.pixelColor(477, 10);
         return dark == QColor(Qt::black) && light == QColor(Qt::white) && distinctReds(a) == 2;
       }},
      {QXVideoCompositorFilter::Toon, "few colour levels",
       [&](auto& b, auto& a) { return distinctReds(a) <= 6 && distinctReds(b) > 20; }},
      {QXVideoCompositorFilter::Dot, "coloured dots on black",
       [&](auto&, auto& a) {
         // Cells are 7 pixels wide here: the one from (0, 161) has its dot around (3, 164).
         return a.pixelColor(0, 161) == QColor(Qt::black) && a.pixelColor(3, 164) == QColor(200, 40, 40);
       }},
      {QXVideoCompositorFilter::Posterize, "ten steps",
       [&](auto&, auto& a) { return distinctReds(a) <= 11 && distinctReds(a) >= 8; }},
      {QXVideoCompositorFilter::Monet, "flat paint strokes, sharp borders",
       [&](auto& b, auto& a) {
         // Noise has to be smoothed while the pixels on both sides of the red and green border
         // keep their exact colours, so a plain blur would fail.
         return look(a, noiseArea).contrast < look(b, noiseArea).contrast / 2 &&
                a.pixelColor(79, 240) == QColor(200, 40, 40) && a.pixelColor(80, 240) == QColor(40, 180, 60);
       }},
      {QXVideoCompositorFilter::Sand, "harder edges, louder noise",
       [&](auto& b, auto& a) { return look(a, noiseArea).contrast > 3 * look(b, noiseArea).contrast; }},
      {QXVideoCompositorFilter::Instant, "warm, lifted blacks",
       [&](auto& b, auto& a) {
         // The source is pure black at (0, 10), so green above 5 there shows that the blacks were
         // lifted.
         return look(a, rampArea).warmth > look(b, rampArea).warmth + 5 && a.pixelColor(0, 10).green() > 5;
       }},
      {QXVideoCompositorFilter::Faded, "paler colours, grey blacks",
       [&](auto& b, auto& a) {
         // Saturation is measured on the bars because the ramp is grey and has none to lose.
         return look(a, barsArea).saturation < look(b, barsArea).saturation * 0.7 && a.pixelColor(0, 10).red() > 15;
       }},
      {QXVideoCompositorFilter::Warm, "warmer",
       [&](auto& b, auto& a) { return look(a, rampArea).warmth > look(b, rampArea).warmth + 15; }},
      {QXVideoCompositorFilter::Film, "cooler with more contrast",
       [&](auto& b, auto& a) {
         return look(a, rampArea).warmth < look(b, rampArea).warmth &&
                look(a, rampArea).contrast > look(b, rampArea).contrast;
       }},
      {QXVideoCompositorFilter::Prime, "more vivid",
       [&](auto& b, auto& a) { return look(a, barsArea).saturation > look(b, barsArea).saturation * 1.15; }},
      {QXVideoCompositorFilter::Vintage, "sepia greys, dark corners, a touch of pink",
       [&](auto& b, auto& a) {
         // The corner is white in the source. The other point, grey 159 on the ramp's last row, is
         // near the centre, where darkening towards the corners should matter least.
         const QColor corner = a.pixelColor(479, 0), middle = a.pixelColor(300, 159);
         const QColor white = b.pixelColor(479, 0);
         return look(a, rampArea).warmth > 10 && corner.value() < white.value() - 40 && middle.red() > middle.blue();
       }},
      {QXVideoCompositorFilter::Comic, "black outlines between flat colours",
       [&](auto&, auto& a) {
         // The outline may fall on either side of the border between the two bars.
         return a.pixelColor(80, 240) == QColor(Qt::black) || a.pixelColor(79, 240) == QColor(Qt::black);
       }},
  };
  const QImage picture = testPicture();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.look);
    const QImage after = filtered(c.type, picture);
    // Must hold before the condition runs, which reads pixels at fixed positions.
    ASSERT_EQ(after.size(), picture.size());
    EXPECT_TRUE(c.shows(picture, after)) << "type " << c.type;
  }
}

TEST(QXVideoCompositorFilterTests, LeavesPicturesAloneWithoutAFilterOrATint) {
  const QImage picture = testPicture();
  // 17 appears in the list of named types above and 42 does not. None of the three is given a tint
  // image here.
  for (const int type : {0, 17, 42}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(filtered(type, picture), picture);
    QXVideoCompositorFilter filter(type);
    const Image still(picture, 2.0);
    // The scale of 2 must not lead to resampling: the bitmap comes back pixel for pixel.
    EXPECT_EQ(filter.filterUIImage(still).bitmap(), picture);
  }
}

TEST(QXVideoCompositorFilterTests, ColoursTowardsTheTintAtTheSamePlace) {
  // A tint of the picture's space: red on the left half, clear on the right.
  QImage tint(96, 64, QImage::Format_ARGB32_Premultiplied);
  tint.fill(Qt::transparent);
  // The temporary painter ends with this statement, so the drawing is finished before the image is
  // used.
  QPainter(&tint).fillRect(0, 0, 48, 64, Qt::red);
  QXVideoCompositorFilter filter(QXVideoCompositorFilter::Color);
  filter.setColorTintImage(LazyImage::withBitmap(tint));
  QImage grey(96, 64, QImage::Format_ARGB32_Premultiplied);
  grey.fill(QColor(100, 100, 100));
  const QImage after = filter.filterCIImage(LazyImage::withBitmap(grey)).renderedBitmap();
  // Red goes from 100 to 100 + 0.4 * 155 = 162, green and blue from 100 to 100 - 0.4 * 100 = 60.
  EXPECT_EQ(after.pixelColor(10, 10), QColor(162, 60, 60));  // 40 % of the way to red
  EXPECT_EQ(after.pixelColor(80, 10), QColor(100, 100, 100));
}

TEST(QXVideoCompositorFilterTests, VintageStillsKeepTheirSizeAndTransparency) {
  QImage picture(40, 30, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  // The grey covers x 10 to 29 and y 10 to 19, so (2, 2) below is outside it and (20, 15) inside.
  QPainter(&picture).fillRect(10, 10, 20, 10, QColor(180, 180, 180));
  const QXVideoCompositorFilter filter(QXVideoCompositorFilter::Vintage);
  const Image result = filter.filterUIImage(Image(picture));
  ASSERT_EQ(result.bitmap().size(), picture.size());
  EXPECT_EQ(result.bitmap().pixelColor(2, 2).alpha(), 0) << "the pink wash covers only the picture";
  const QColor inside = result.bitmap().pixelColor(20, 15);
  EXPECT_EQ(inside.alpha(), 255);
  // Red and blue are both 180 in the source, so any difference comes from the filter.
  EXPECT_GT(inside.red(), inside.blue());
}
