/*
 * Checks times held as a count over a timescale: exact sums and comparisons across scales, the
 * order of invalid and infinite times, and results too large for 64 bits. Such results must stop
 * at INT64_MAX or INT64_MIN, since wrapping would turn a very late time into an early one.
 */
#include "platform/media/MediaTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using platform::media::MediaTime;
using platform::media::MediaTimeRange;

TEST(MediaTimeTest, ArithmeticAcrossTimescalesIsExact) {
  const MediaTime frame(1, 30);
  const MediaTime sample(1, 44100);
  const MediaTime sum = frame + sample;
  // 44100 is a multiple of 30, so it serves as the common scale: 1/30 is 1470/44100, and one
  // sample more makes 1471.
  EXPECT_EQ(sum, MediaTime(1471, 44100));
  EXPECT_EQ(sum - sample, frame);
  EXPECT_EQ(MediaTime(3, 30), MediaTime(1, 10));
  EXPECT_LT(MediaTime(44099, 44100), MediaTime(1, 1));
  EXPECT_EQ(MediaTime(1, 3).convertScale(1000).value(), 333);
  EXPECT_EQ(MediaTime::withSeconds(1.5, 1000000000).value(), 1500000000);
}

TEST(MediaTimeTest, InvalidAndInfiniteTimesOrderAroundNumbers) {
  EXPECT_LT(MediaTime::invalid(), MediaTime::zero());
  EXPECT_GT(MediaTime::positiveInfinity(), MediaTime(INT64_MAX / 2, 1));
  EXPECT_FALSE((MediaTime::invalid() + MediaTime(1, 1)).isValid());
  EXPECT_TRUE((MediaTime::positiveInfinity() + MediaTime(1, 1)).isPositiveInfinity());

  const MediaTimeRange whole;
  EXPECT_TRUE(whole.end().isPositiveInfinity());
  const MediaTimeRange second{MediaTime(1, 1), MediaTime(1, 1)};
  EXPECT_TRUE(second.containsTime(MediaTime(3, 2)));
  // The range runs from 1 to 2 seconds and leaves out its end.
  EXPECT_FALSE(second.containsTime(MediaTime(2, 1)));
}

TEST(MediaTimeTest, ATimePastTheRangeOf64BitsStopsAtItsEndRatherThanWrapping) {
  constexpr int32_t nano = MediaTime::nanosecondScale;
  EXPECT_EQ(MediaTime::withSeconds(1e300, nano).value(), INT64_MAX);
  EXPECT_EQ(MediaTime::withSeconds(-1e300, nano).value(), INT64_MIN);
  EXPECT_FALSE(MediaTime::withSeconds(NAN, nano).isValid());
  EXPECT_TRUE(MediaTime::withSeconds(INFINITY, nano).isPositiveInfinity());

  // 9e18 nanoseconds still fit below INT64_MAX, about 9.22e18, but doubling them does not.
  const MediaTime late = MediaTime::withSeconds(9e9, nano);
  const MediaTime early = MediaTime::withSeconds(-9e9, nano);
  EXPECT_EQ((late + late).value(), INT64_MAX);
  EXPECT_EQ((early + early).value(), INT64_MIN);
  EXPECT_EQ((late - early).value(), INT64_MAX);
  EXPECT_EQ((early - late).value(), INT64_MIN);
  EXPECT_EQ(MediaTime(INT64_MAX / 2, 1).convertScale(1000).value(), INT64_MAX);
  EXPECT_EQ(MediaTime(INT64_MIN / 2, 1).convertScale(1000).value(), INT64_MIN);
  // Adding thirds needs a scale of 3, and tripling half of INT64_MAX already overflows, however
  // small the other time is.
  EXPECT_EQ((MediaTime(INT64_MAX / 2, 1) + MediaTime(1, 3)).value(), INT64_MAX);
}
