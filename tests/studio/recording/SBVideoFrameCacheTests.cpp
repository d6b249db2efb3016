#include "platform/media/PixelBuffer.h"
#include "studio/recording/SBVideoFrameCache.h"

#include <gtest/gtest.h>

using platform::media::MediaTime;

namespace {

MediaTime at(double seconds) { return MediaTime::withSeconds(seconds, 1000); }

std::shared_ptr<const SBVideoFramePixelBuffer> frameAt(double seconds) {
  return std::make_shared<SBVideoFramePixelBuffer>(SBVideoFramePixelBuffer{
      platform::media::PixelBuffer::create({4, 4}, platform::media::PixelFormat::BGRA32), at(seconds)});
}

// A camera frame gets the preview frame on screen at its moment, as the merge draws the
// other cells there: never one from after it, which would put them a frame early.
TEST(SBVideoFrameCacheTest, LookupHandsOutTheFrameOnScreenAndForgetsOlderOnes) {
  SBVideoFrameCache cache;
  for (double t : {6.95, 6.98, 7.01, 7.05}) cache.cacheVideoFrame(frameAt(t));
  auto found = cache.videoFrameAtTime(at(7.00));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->presentationTime, at(6.98));
  EXPECT_EQ(cache.entryCount(), 3u) << "6.95 forgotten";
  EXPECT_EQ(cache.videoFrameAtTime(at(7.005)), found) << "the frame returned stays cached";
  found = cache.videoFrameAtTime(at(7.009));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->presentationTime, at(7.01)) << "a frame within a rounding of the moment is on screen at it";
  found = cache.videoFrameAtTime(at(7.2));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->presentationTime, at(7.05)) << "a preview behind the camera: its newest frame, held";
  EXPECT_EQ(cache.entryCount(), 1u);
}

// A preview whose frames arrive after the camera frame of their moment has been asked for,
// or one ahead of a camera frame that comes before its first.
TEST(SBVideoFrameCacheTest, WithoutAFrameAtOrBeforeTheMomentTheLastOneHandedOutStays) {
  SBVideoFrameCache cache;
  EXPECT_EQ(cache.videoFrameAtTime(at(1)), nullptr);
  cache.cacheVideoFrame(frameAt(1.0));
  const auto first = cache.videoFrameAtTime(at(0.9));
  ASSERT_TRUE(first) << "the oldest, when none was handed out before";
  EXPECT_EQ(first->presentationTime, at(1.0));
  for (double t : {1.1, 1.2}) cache.cacheVideoFrame(frameAt(t));
  EXPECT_EQ(cache.videoFrameAtTime(at(1.05)), first);
  const auto newest = cache.videoFrameAtTime(at(2.0));
  ASSERT_TRUE(newest);
  EXPECT_EQ(newest->presentationTime, at(1.2));
  cache.cacheVideoFrame(frameAt(2.5));
  EXPECT_EQ(cache.videoFrameAtTime(at(2.1)), newest) << "the next frame is still to come";
  cache.reset();
  EXPECT_EQ(cache.videoFrameAtTime(at(3.0)), nullptr);
}

}  // namespace
