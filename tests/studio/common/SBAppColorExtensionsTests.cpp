/*
 * Checks the colour helpers: reading and writing colours as "red:green:blue:alpha" text, comparing
 * colours, the palette lists and the conversions between HSV and RGB. In the text the levels run
 * from 0 to 255 and alpha from 0 to 1, while a colour holds fractions. Reading scales the levels
 * down and writing rounds them back, so the round-trip tests depend on both sides agreeing. Most
 * tests walk a table of inputs and expected results.
 */
#include "studio/common/SBAppColorExtensions.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using platform::image::Color;

Color rgba(double r, double g, double b, double a) { return Color(r, g, b, a); }
// A level as a colour string reads it: multiplied by 1/255.
double level(int n) { return n * (1.0 / 255); }

TEST(ColorStringTest, ReadsValidStringsAndFallsBackToWhite) {
  struct Case {
    const char* text;
    Color expected;
    bool logged;
  };
  const Color white = rgba(1, 1, 1, 1);
  // Too few fields give white silently, while a value above its range, or nan, gives white and a
  // log message. Numbers are read from their leading part: " +10" is 10, "12abc" is 12 and "x" is
  // 0. A fifth field is ignored.
  const Case cases[] = {
      {"255:255:255:1.0", white, false},
      {"0:0:0:0", rgba(0, 0, 0, 0), false},
      {"61:152:212:1.000000", rgba(level(61), level(152), level(212), 1), false},
      {" +10:20:30:0.5:extra", rgba(level(10), level(20), level(30), 0.5), false},
      {"12abc:x:7:1", rgba(level(12), 0, level(7), 1), false},
      {"10:20", white, false},
      {"", white, false},
      {"256:0:0:1", white, true},
      {"0:0:0:1.5", white, true},
      // A negative component clamps to 0, so a near-black colour stays near black.
      {"-5:3:0:1", rgba(0, level(3), 0, 1), false},
      {"0:0:0:-0.1", rgba(0, 0, 0, 0), false},
      {"99999999999:0:0:1", white, true},
      {"0:0:0:nan", white, true},
  };
  for (const auto& c : cases) {
    // Created inside the loop so that each case sees its own messages; rows expecting no log
    // follow rows that do log.
    testsupport::LogCapture log;
    EXPECT_EQ(sbColorFromString(c.text), c.expected) << c.text;
    EXPECT_EQ(testsupport::LogCapture::messages().contains("Incorrect color string passed"), c.logged) << c.text;
  }
}

TEST(ColorStringTest, WritesRoundedLevelsAndSurvivesAnyNumberOfRoundTrips) {
  EXPECT_EQ(sbStringFromColor(sbAppBlueColor()), "61:152:212:1.000000");
  EXPECT_EQ(sbStringFromColor(QColor(Qt::black)), "0:0:0:1.000000");
  // An invalid colour writes a null string, which keeps it apart from black.
  EXPECT_TRUE(sbStringFromColor(QColor()).isNull());

  // Every level, including those a truncating writer would lower by one.
  for (int level = 0; level <= 255; ++level) {
    // Tests three different levels per pass: level 200 gives "200:55:100:0.500000". The alpha has
    // six decimals because the writer produces six and the texts must match exactly.
    const QString text = QStringLiteral("%1:%2:%3:0.500000").arg(level).arg(255 - level).arg(level / 2);
    EXPECT_EQ(sbStringFromColor(sbColorFromString(text)), text);
  }
  QString text = "61:152:212:0.333300";
  // Any small loss per trip would add up over a thousand trips and change the text.
  for (int trip = 0; trip < 1000; ++trip) text = sbStringFromColor(sbColorFromString(text));
  EXPECT_EQ(text, "61:152:212:0.333300");

  // Read, written and read again, a colour compares equal whatever its alpha.
  for (const char* stored : {"10:20:30:.051615", "0:0:0:0.000001", "255:0:128:0.999999", "1:2:3:0.123457"}) {
    const Color read = sbColorFromString(stored);
    // Colours are compared here, not texts, since the stored form may differ from the written one:
    // ".051615" has no leading zero.
    EXPECT_TRUE(sbAppIsEqualToColorAccurate(sbColorFromString(sbStringFromColor(read)), read)) << stored;
  }
  // Steps of 997 cover 1004 alphas from 0 to 0.999991 and vary the last digits: 0.000997, 0.001994
  // and so on.
  for (int millionths = 0; millionths <= 1'000'000; millionths += 997) {
    const Color read = sbColorFromString(QStringLiteral("9:8:7:%1").arg(millionths / 1e6, 0, 'f', 6));
    ASSERT_TRUE(sbAppIsEqualToColorAccurate(sbColorFromString(sbStringFromColor(read)), read)) << millionths;
  }
}

TEST(ColorCompareTest, ComparesComponentsToSixDecimals) {
  const Color color = rgba(0.5, 0.2, 0.1, 1);
  EXPECT_TRUE(sbAppIsEqualToColorAccurate(color, rgba(0.5, 0.2, 0.1, 1)));
  // To six decimals 0.5000004 is 0.500000 and so equal, while 0.500002 remains different.
  EXPECT_TRUE(sbAppIsEqualToColorAccurate(color, rgba(0.5000004, 0.2, 0.1, 1)));
  EXPECT_FALSE(sbAppIsEqualToColorAccurate(color, rgba(0.500002, 0.2, 0.1, 1)));
  EXPECT_FALSE(sbAppIsEqualToColorAccurate(color, rgba(0.5, 0.2, 0.1, 0.99)));
}

TEST(PaletteTest, ListsHaveTheirThirtyEntriesInOrder) {
  // Sizes are asserted first because the lookups below go up to index 29.
  ASSERT_EQ(sbAppBackgroundColorsArray().size(), 30);
  ASSERT_EQ(sbAppTextColorsArray().size(), 30);
  ASSERT_EQ(sbAppTextNameColorsArray().size(), 30);
  EXPECT_EQ(sbStringFromColor(sbAppBackgroundColorsArray().first()), "255:255:255:1.000000");
  EXPECT_EQ(sbStringFromColor(sbAppBackgroundColorsArray()[2]), "45:50:141:1.000000");
  EXPECT_EQ(sbStringFromColor(sbAppBackgroundColorsArray().last()), "255:255:255:0.000000");
  EXPECT_EQ(sbStringFromColor(sbAppTextColorsArray().first()), "0:0:0:0.000000");
  EXPECT_EQ(sbStringFromColor(sbAppTextColorsArray()[29]), "162:170:173:1.000000");
  // Names line up with the text colours by index: "Clear" stands at 0 beside the fully transparent
  // entry, "Gray 3" at 29 beside 162:170:173.
  EXPECT_EQ(sbAppTextNameColorsArray()[0], "Clear");
  EXPECT_EQ(sbAppTextNameColorsArray()[29], "Gray 3");
}

TEST(HsvTest, ConvertsHsvToRgbBySector) {
  struct Case {
    double hue, saturation, value;
    double red, green, blue;
  };
  // Hue 360 must give the same red as hue 0. For {330, 0.5, 1}: 330 / 60 = 5.5 is halfway through
  // the last sector, so red is 1, green is 1 - 0.5 = 0.5 and blue is 1 - 0.5 * 0.5 = 0.75.
  const Case cases[] = {
      {0, 0, 0.4, 0.4, 0.4, 0.4}, {0, 1, 1, 1, 0, 0},   {360, 1, 1, 1, 0, 0},
      {60, 1, 1, 1, 1, 0},        {120, 1, 1, 0, 1, 0}, {180, 1, 0.5, 0, 0.5, 0.5},
      {240, 1, 1, 0, 0, 1},       {300, 1, 1, 1, 0, 1}, {330, 0.5, 1, 1, 0.5, 0.75},
  };
  for (const auto& c : cases) {
    // No valid component is -1, so an output left unwritten is noticed.
    double r = -1, g = -1, b = -1;
    HSVToRGB(c.hue, c.saturation, c.value, r, g, b);
    EXPECT_NEAR(r, c.red, 1e-12) << c.hue;
    EXPECT_NEAR(g, c.green, 1e-12) << c.hue;
    EXPECT_NEAR(b, c.blue, 1e-12) << c.hue;
  }
  // A hue outside 0 to 360 leaves the outputs untouched, so a caller has to give them values
  // beforehand.
  for (double outside : {400.0, -10.0}) {
    double r = -1, g = -1, b = -1;
    HSVToRGB(outside, 1, 1, r, g, b);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(g, -1);
    EXPECT_EQ(b, -1);
  }
}

TEST(HsvTest, ConvertsRgbToHsv) {
  struct Case {
    int red, green, blue;
    double hue, saturation, value;
  };
  // For {255, 0, 128} red is the largest, so the hue is 60 * (0 - 128) / 255, about -30.1, and
  // adding 360 brings it into range at about 329.9. Greys have no hue and black has no value to
  // divide by, so those report 0.
  const Case cases[] = {
      {255, 0, 0, 0, 1, 1},
      {0, 0, 255, 240, 1, 1},
      {255, 0, 255, 300, 1, 1},
      {0, 255, 0, 120, 1, 1},
      {255, 0, 128, 360 - 128 * 60.0 / 255, 1, 1},
      {128, 128, 128, 0, 0, 128 / 255.0},
      {0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    double h = -1, s = -1, v = -1;
    RGBToHSV(c.red, c.green, c.blue, h, s, v);
    EXPECT_NEAR(h, c.hue, 1e-9) << c.red << "," << c.green << "," << c.blue;
    EXPECT_NEAR(s, c.saturation, 1e-12);
    EXPECT_NEAR(v, c.value, 1e-12);
  }
}

}  // namespace
