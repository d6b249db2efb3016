/*
 * Renders a waveform plot off screen to an image and checks its shape by looking for red pixels.
 * One helper builds a plot with the wanted fill and mirror flags, another counts the red rows in
 * one column, and the tests compare those counts with the height each level should give.
 */
#include "platform/ui/render/Renderer.h"
#include "platform/ui/views/WaveformPlotView.h"

#include "tests/support/ImageProbe.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// A 200 x 100 plot on black: the first half of the buffer at level 0.2, the second at 0.8.
QImage waveformPlotImage(bool fill, bool mirror) {
  WaveformPlotView plot;
  plot.setFrame(QRectF(0, 0, 200, 100));
  plot.setBackgroundColor(Qt::black);
  plot.setColor(Qt::red);
  plot.setShouldFill(fill);
  plot.setShouldMirror(mirror);
  std::vector<float> levels(100, 0.2f);
  // A hundred samples across 200 points give each about two columns, so the step falls near x =
  // 100: column 40 reads the low level and column 160 the high one.
  std::fill(levels.begin() + 50, levels.end(), 0.8f);
  plot.updateBuffer(levels);
  return Renderer::image(plot);
}

int waveformPlotRedRows(const QImage& image, int x) {
  int rows = 0;
  for (int y = 0; y < image.height(); ++y) rows += testsupport::near(Qt::red, 60)(image.pixelColor(x, y)) ? 1 : 0;
  return rows;
}

TEST(WaveformPlotViewTest, AFilledMirroredPlotSpansEachLevelAboutTheCentreLine) {
  const QImage image = waveformPlotImage(true, true);
  // Level 0.2 covers 20 of the 100 rows around the centre; level 0.8 covers 80.
  EXPECT_NEAR(waveformPlotRedRows(image, 40), 20, 2);
  EXPECT_NEAR(waveformPlotRedRows(image, 160), 80, 2);
  // The crop keeps the full height, so its y values are still those of the plot.
  const QRect quiet = testsupport::boundsWhere(image.copy(30, 0, 20, 100), testsupport::near(Qt::red, 60));
  EXPECT_NEAR(quiet.center().y(), 50, 1);
}

TEST(WaveformPlotViewTest, UnmirroredFillRisesFromTheBottomAndALineLeavesTheInsideEmpty) {
  const QImage rising = waveformPlotImage(true, false);
  EXPECT_NEAR(waveformPlotRedRows(rising, 160), 80, 2);
  EXPECT_TRUE(testsupport::near(Qt::red, 60)(rising.pixelColor(160, 98)));
  // A fill of 80 rows from the bottom starts near row 20, so row 5 lies above it.
  EXPECT_FALSE(testsupport::near(Qt::red, 60)(rising.pixelColor(160, 5)));

  const QImage outline = waveformPlotImage(false, true);
  EXPECT_FALSE(testsupport::near(Qt::red, 60)(outline.pixelColor(160, 50)));
  // Six rows leave room for an upper and a lower stroke with soft edges.
  EXPECT_LE(waveformPlotRedRows(outline, 160), 6);
}

TEST(WaveformPlotViewTest, AnEmptyBufferDrawsNothing) {
  WaveformPlotView plot;
  plot.setFrame(QRectF(0, 0, 50, 20));
  plot.setBackgroundColor(Qt::black);
  EXPECT_EQ(testsupport::countWhere(Renderer::image(plot), testsupport::near(Qt::white)), 0);
}

}  // namespace
