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

TEST(SBVideoFrameCacheTest, LookupForgetsOlderFramesAndKeepsTheOneReturned) {
  SBVideoFrameCache cache;
  for (double t : {6.95, 6.98, 7.01, 7.05}) cache.cacheVideoFrame(frameAt(t));
  auto found = cache.videoFrameAtTime(at(7.00));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->presentationTime, at(7.01));
  EXPECT_EQ(cache.entryCount(), 2u);
  EXPECT_EQ(cache.videoFrameAtTime(at(7.01)), found) << "the frame returned stays cached";
  found = cache.videoFrameAtTime(at(7.02));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->presentationTime, at(7.05));
}

// A preview slower than the camera: its frames arrive after the camera frame of
// their moment has been asked for.
TEST(SBVideoFrameCacheTest, WhenEveryFrameIsOlderTheNewestOfThemIsHandedOut) {
  SBVideoFrameCache cache;
  EXPECT_EQ(cache.videoFrameAtTime(at(1)), nullptr);
  cache.cacheVideoFrame(frameAt(1.0));
  const auto first = cache.videoFrameAtTime(at(0.9));
  ASSERT_TRUE(first);
  for (double t : {1.1, 1.2}) cache.cacheVideoFrame(frameAt(t));
  const auto newest = cache.videoFrameAtTime(at(2.0));
  ASSERT_TRUE(newest);
  EXPECT_EQ(newest->presentationTime, at(1.2)) << "the nearest one, not the one handed out before";
  EXPECT_TRUE(cache.empty());
  EXPECT_EQ(cache.videoFrameAtTime(at(3.0)), newest) << "an empty cache";
  cache.reset();
  EXPECT_EQ(cache.videoFrameAtTime(at(3.0)), nullptr);
}

}  // namespace
