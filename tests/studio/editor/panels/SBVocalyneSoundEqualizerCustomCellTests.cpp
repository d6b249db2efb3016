/*
 * Shows equaliser bands in one custom-band cell and checks which controls appear, what they read
 * and how tall the row must be. A band is a map with a type, a frequency and optional gain and q
 * entries. The cell is filled again and again without being recreated, as a table does with reused
 * rows, so nothing of an earlier band may remain.
 */
#include "studio/editor/panels/SBVocalyneSoundEqualizerCustomCell.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/views/Label.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// An omitted gain or q leaves its key out of the map instead of storing zero, which lets tests
// tell a missing value from a given one.
QVariantMap band(int type, double frequency, std::optional<double> gain = {}, std::optional<double> q = {}) {
  QVariantMap entry{{"type", type}, {"frequency", frequency}};
  if (gain) entry.insert("gain", *gain);
  if (q) entry.insert("q", *q);
  return entry;
}

TEST(SBVocalyneSoundEqualizerCustomCellTest, EachBandTypeShowsItsOwnValuesAndHeight) {
  struct Case {
    QVariantMap band;
    QString title;
    bool showsQ;
    bool showsGain;
    double height;
  };
  // Types 4 and 7 both read as Low Pass, and a map without a type is treated like type 0. The
  // height follows the controls shown: 142 for frequency alone, 198 with gain, 256 with gain and
  // Q.
  const Case cases[] = {
      {band(0, 80), "High Pass", false, false, 142},
      {band(1, 200, 3), "Low Shelf", false, true, 198},
      {band(2, 3000, -2, 1.2), "Parametric Bell", true, true, 256},
      {band(3, 9000, 2), "High Shelf", false, true, 198},
      {band(4, 8000), "Low Pass", false, false, 142},
      {band(7, 8000), "Low Pass", false, false, 142},
      {QVariantMap{{"frequency", 50}}, "High Pass", false, false, 142},
  };
  // One cell serves all cases, so the High Shelf after the bell passes only if the Q controls are
  // hidden again.
  SBVocalyneSoundEqualizerCustomCell cell;
  for (const Case& c : cases) {
    cell.showBand(c.band, 2);
    EXPECT_EQ(cell.eqTypeButton().titleForState(platform::ui::StateNormal), c.title);
    EXPECT_FALSE(cell.frequencyTextField().isHidden());
    EXPECT_EQ(!cell.widthTextField().isHidden(), c.showsQ) << c.title.toStdString();
    EXPECT_EQ(!cell.qwidthSlider().isHidden(), c.showsQ) << c.title.toStdString();
    EXPECT_EQ(!cell.gainTextField().isHidden(), c.showsGain) << c.title.toStdString();
    EXPECT_EQ(!cell.gainSlider().isHidden(), c.showsGain) << c.title.toStdString();
    EXPECT_EQ(SBVocalyneSoundEqualizerCustomCell::rowHeightForBand(c.band), c.height);
  }
  // The index passed in counts from zero: 2 gives the title "Band 3:" while the tags keep the
  // plain 2.
  EXPECT_EQ(cell.titleLabel().text(), "Band 3:");
  EXPECT_EQ(cell.gainSlider().tag(), 2);
  EXPECT_EQ(cell.frequencyTextField().tag(), 2);
}

TEST(SBVocalyneSoundEqualizerCustomCellTest, FrequencyIsShownInOctavesAboveTwentyHertz) {
  SBVocalyneSoundEqualizerCustomCell cell;
  cell.showBand(band(2, 1280, -3.5, 0.7), 0);
  EXPECT_EQ(cell.frequencyTextField().text(), "1280.00");
  // The slider works in octaves: log2(1280 / 20) = log2(64) = 6. The text field keeps the value in
  // hertz.
  EXPECT_NEAR(cell.frequencySlider().value(), 6, 1e-9);
  EXPECT_EQ(cell.frequencySlider().accessibilityValue(), "1280.00,Hertz");
  EXPECT_EQ(cell.frequencyTextField().accessibilityValue(), "1280.00,Hertz");
  EXPECT_EQ(cell.gainTextField().text(), "-3.50");
  EXPECT_EQ(cell.gainSlider().value(), -3.5);
  EXPECT_EQ(cell.widthTextField().text(), "0.70");
  EXPECT_EQ(cell.qwidthSlider().accessibilityValue(), "0.70,Quality Factor");
}

TEST(SBVocalyneSoundEqualizerCustomCellTest, ABandWithoutGainOrQShowsDefaultsNotTheReusedRowsValues) {
  SBVocalyneSoundEqualizerCustomCell cell;
  // Gain 12 and Q 4 are put in first so that a leftover from this band would show in the next one.
  cell.showBand(band(2, 500, 12, 4), 0);
  cell.showBand(band(2, 900), 1);
  EXPECT_EQ(cell.gainTextField().text(), "0.00");
  EXPECT_EQ(cell.gainSlider().value(), SBVocalyneSoundEqualizerCustomCell::defaultGain);
  EXPECT_EQ(cell.widthTextField().text(), "0.01");
  EXPECT_EQ(cell.qwidthSlider().value(), SBVocalyneSoundEqualizerCustomCell::defaultQ);
  EXPECT_EQ(cell.gainSlider().accessibilityValue(), "0.00,Decibels");
}

}  // namespace
