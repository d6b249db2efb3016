/*
 * Checks the texts made from times and file sizes, using tables of inputs and expected strings.
 * Times are cut to their last digit, while sizes are rounded.
 */
#include "studio/common/SBAppTimeDisplayExtensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(TimeTextTest, WritesMinutesSecondsAndFractions) {
  struct Case {
    double seconds;
    const char* plain;
    const char* tenths;
    const char* hundredths;
    const char* secondHundredths;
    const char* secondTenths;
  };
  // 65.47 is stored slightly below its decimal value, so cutting gives .46, and 599.9 gives .8 and
  // .89. Minutes do not roll over into hours: 3600 is 60:00. The last two forms drop whole
  // minutes, and the tenths form has no leading zero. Negative, NaN and infinite input reads as
  // zero.
  const Case cases[] = {
      {65.47, "01:05", "01:05.4", "01:05.46", "05.46s", "5.4"},
      {0, "00:00", "00:00.0", "00:00.00", "00.00s", "0.0"},
      {599.9, "09:59", "09:59.8", "09:59.89", "59.89s", "59.8"},
      {3600, "60:00", "60:00.0", "60:00.00", "00.00s", "0.0"},
      {12.05, "00:12", "00:12.0", "00:12.05", "12.05s", "12.0"},
      // Exactly 10 in each field keeps two digits.
      {610.10, "10:10", "10:10.1", "10:10.10", "10.10s", "10.1"},
      {-3, "00:00", "00:00.0", "00:00.00", "00.00s", "0.0"},
      {std::nan(""), "00:00", "00:00.0", "00:00.00", "00.00s", "0.0"},
      {std::numeric_limits<double>::infinity(), "00:00", "00:00.0", "00:00.00", "00.00s", "0.0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(convertTimeInterval(c.seconds), c.plain) << c.seconds;
    EXPECT_EQ(convertTimeIntervalWithTenths(c.seconds), c.tenths) << c.seconds;
    EXPECT_EQ(convertTimeIntervalWithHundreths(c.seconds), c.hundredths) << c.seconds;
    EXPECT_EQ(convertTimeIntervalWithSecondHundreths(c.seconds), c.secondHundredths) << c.seconds;
    EXPECT_EQ(convertTimeIntervalWithSecondTenths(c.seconds), c.secondTenths) << c.seconds;
  }
}

TEST(SizeTextTest, PicksTheUnitAtEachBoundary) {
  // The unit is chosen from the byte count before rounding: 1,048,575 is still below 1024 * 1024,
  // so it stays in KB and rounds up to 1024.0.
  const std::pair<quint64, const char*> cases[] = {
      {0, "Empty"},
      {1, "1bytes"},
      {1023, "1023bytes"},
      {1024, "1.0KB"},
      {1'048'575, "1024.0KB"},
      {1'048'576, "1.00MB"},
      {1'073'741'823, "1024.00MB"},
      {1'073'741'824, "1.000GB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(formattedFileSize(bytes), text) << bytes;
}

}  // namespace
