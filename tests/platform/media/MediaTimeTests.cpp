#include "platform/media/MediaTime.h"

#include <gtest/gtest.h>

using platform::media::MediaTime;
using platform::media::MediaTimeRange;

TEST(MediaTimeTest, ArithmeticAcrossTimescalesIsExact) {
  const MediaTime frame(1, 30);
  const MediaTime sample(1, 44100);
  const MediaTime sum = frame + sample;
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
  EXPECT_FALSE(second.containsTime(MediaTime(2, 1)));
}
