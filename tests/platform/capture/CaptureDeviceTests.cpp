/*
 * Checks the synthetic camera and the device lookup without real hardware. Settings are tried
 * without the configuration lock, then with it, and read back. Frames are produced by moving time
 * forward by hand, and each one carries its number twice, in its timestamp and as a bit pattern in
 * its picture, so the two can be checked against each other. The lookup has to return one and the
 * same device for the same request.
 */
#include "platform/capture/CaptureDeviceDiscovery.h"
#include "platform/capture/SyntheticCamera.h"
#include "platform/media/MediaClock.h"
#include "platform/media/PixelBuffer.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform::capture;
using platform::media::MediaTime;

namespace {

TEST(CaptureDeviceTest, ConfigurationChangesOnlyUnderTheLock) {
  SyntheticCamera camera(QStringLiteral("test"), CameraPosition::Back);
  const CaptureDeviceFormat small = camera.formats().front();
  // Needed for the checks below: if the small format were active already, an ignored change could
  // not be told from an applied one.
  ASSERT_NE(camera.activeFormat(), small);
  camera.setActiveFormat(small);
  camera.setTorchMode(TorchMode::On);
  camera.setVideoZoomFactor(2);
  EXPECT_NE(camera.activeFormat(), small) << "changes without the lock are ignored";
  EXPECT_EQ(camera.torchMode(), TorchMode::Off);
  EXPECT_EQ(camera.videoZoomFactor(), 1);

  ASSERT_TRUE(camera.lockForConfiguration(nullptr));
  platform::foundation::Error error;
  EXPECT_FALSE(camera.lockForConfiguration(&error)) << "one owner at a time";
  EXPECT_FALSE(error.domain.isEmpty());
  camera.setActiveFormat(small);
  camera.setTorchMode(TorchMode::On);
  // Asks for more than the camera offers; the value read back is the maximum, not 9 and not the
  // earlier 1.
  camera.setVideoZoomFactor(9);
  camera.unlockForConfiguration();
  EXPECT_EQ(camera.activeFormat(), small);
  EXPECT_EQ(camera.torchMode(), TorchMode::On);
  EXPECT_EQ(camera.videoZoomFactor(), camera.maxVideoZoomFactor()) << "zoom is held to the camera's range";

  SyntheticCamera front(QStringLiteral("front"), CameraPosition::Front);
  // Holding the lock rules it out as the reason why the torch stays off.
  ASSERT_TRUE(front.lockForConfiguration(nullptr));
  front.setTorchMode(TorchMode::On);
  front.unlockForConfiguration();
  EXPECT_EQ(front.torchMode(), TorchMode::Off) << "a camera without a torch";
}

TEST(CaptureDeviceTest, SyntheticCameraMakesFramesOnTheHostClockWithTheirNumber) {
  SyntheticCamera camera(QStringLiteral("test"), CameraPosition::Back);
  ASSERT_TRUE(camera.lockForConfiguration(nullptr));
  camera.setActiveFormat(camera.formats().front());  // 640x480
  camera.unlockForConfiguration();
  const auto clock = std::make_shared<platform::media::MediaClock>(std::make_shared<testsupport::ManualClock>(), 100);
  std::vector<CapturedFrame> frames;
  camera.startVideo([&](const CapturedFrame& frame) { frames.push_back(frame); }, clock);
  // The first call only sets the starting point. At 30 frames a second, time 1.0 corresponds to
  // frame 30, so the next call up to 2.0 yields frames 31 to 60.
  camera.deliverFramesUntil(1.0);
  EXPECT_TRUE(frames.empty()) << "frames start after the first look at the clock";
  camera.deliverFramesUntil(2.0);
  ASSERT_EQ(frames.size(), 30u);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const long long number = 31 + static_cast<long long>(i);
    // Frame 31 is due at 100 + 31/30 s, about 101.033, where 100 is the offset given to the clock.
    EXPECT_EQ(frames[i].presentationTime, MediaTime::withSeconds(100 + number / 30.0, 1000000000)) << i;
    auto& picture = *frames[i].pixelBuffer;
    // Held until the end of the loop body, so the picture stays locked while its pixels are read.
    platform::media::PixelBuffer::ScopedLock lock(picture, platform::media::PixelBuffer::LockMode::ReadOnly);
    // The number is written as a row of blocks, highest bit first. One pixel is read from the
    // middle of each block in the top row of plane 0, so 31 shows as five set blocks at the end.
    const int block = SyntheticCamera::counterBlockSide(picture.width());
    long long read = 0;
    for (int bit = 0; bit < SyntheticCamera::counterBits; ++bit)
      read = read * 2 + (picture.constBaseAddress(0)[bit * block + block / 2] == SyntheticCamera::oneLuma ? 1 : 0);
    EXPECT_EQ(read, number);
  }
  camera.stopVideo();
  camera.deliverFramesUntil(3.0);
  EXPECT_EQ(frames.size(), 30u);
}

TEST(CaptureDeviceTest, SyntheticDevicesStandInForMissingCameras) {
  CaptureDeviceDiscovery::setSource(CaptureDeviceDiscovery::Source::Synthetic);
  const auto front = CaptureDeviceDiscovery::deviceWithMediaType(CaptureMediaType::Video, CameraPosition::Front);
  ASSERT_TRUE(front);
  EXPECT_EQ(front->position(), CameraPosition::Front);
  // Compares pointers, so an equal but newly made device would fail.
  EXPECT_EQ(front, CaptureDeviceDiscovery::deviceWithMediaType(CaptureMediaType::Video, CameraPosition::Front))
      << "the same device every time";
  const auto microphone = CaptureDeviceDiscovery::defaultDeviceWithMediaType(CaptureMediaType::Audio);
  ASSERT_TRUE(microphone);
  EXPECT_EQ(microphone->mediaType(), CaptureMediaType::Audio);
}

}  // namespace
