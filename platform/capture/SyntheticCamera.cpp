#include "platform/capture/SyntheticCamera.h"

#include "platform/media/MediaClock.h"
#include "platform/media/PixelBuffer.h"

#include <cmath>
#include <cstring>

namespace platform::capture {

SyntheticCamera::SyntheticCamera(QString uniqueID, CameraPosition position)
    : CaptureDevice(uniqueID,
                    position == CameraPosition::Front ? QStringLiteral("Synthetic front camera")
                                                      : QStringLiteral("Synthetic back camera"),
                    CaptureMediaType::Video, position) {
  std::vector<CaptureDeviceFormat> formats;
  for (const QSize size : {QSize(640, 480), QSize(960, 540), QSize(1280, 720), QSize(1920, 1080)}) {
    formats.push_back({size, pixelFormat420v, {{1, 30}}});
    formats.push_back({size, pixelFormatBGRA, {{1, 30}}});
  }
  setFormats(std::move(formats));
  setHasTorch(position == CameraPosition::Back);
  setMaxVideoZoomFactor(4);
}

void SyntheticCamera::startVideo(FrameHandler handler, std::shared_ptr<const media::MediaClock> clock) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
  clock_ = std::move(clock);
  nextFrame_ = -1;
  running_ = true;
}

void SyntheticCamera::stopVideo() {
  std::lock_guard lock(mutex_);
  running_ = false;
  handler_ = nullptr;
}

void SyntheticCamera::deliverFramesUntil(double hostSeconds) {
  std::lock_guard lock(mutex_);
  if (!running_ || !handler_ || !clock_) return;
  const media::MediaTime duration = activeVideoMinFrameDuration();
  const double frameSeconds = duration.seconds();
  // Frames start with the first one due after the camera started.
  if (nextFrame_ < 0) nextFrame_ = static_cast<long long>(std::floor(hostSeconds / frameSeconds)) + 1;
  const QSize size = activeFormat().dimensions;
  while (running_ && static_cast<double>(nextFrame_) * frameSeconds <= hostSeconds + 1e-9) {
    auto buffer = media::PixelBuffer::create(size, media::PixelFormat::YCbCr420BiPlanarVideoRange);
    if (!buffer) return;
    drawFrame(*buffer, nextFrame_, position());
    const media::MediaTime hostTime(nextFrame_ * duration.value(), duration.timescale());
    handler_({std::move(buffer), clock_->timeAtHostSeconds(hostTime.seconds())});
    ++nextFrame_;
  }
}

void SyntheticCamera::drawFrame(media::PixelBuffer& frame, long long number, CameraPosition position) {
  media::PixelBuffer::ScopedLock lock(frame, media::PixelBuffer::LockMode::ReadWrite);
  const int width = frame.width();
  const int height = frame.height();
  uint8_t* luma = frame.baseAddress(0);
  const std::size_t lumaRow = frame.bytesPerRow(0);
  const int barWidth = std::max(2, width / 16);
  const int barStart = static_cast<int>((number * 8) % width);
  // One row of ramp and bar, copied down the picture.
  for (int x = 0; x < width; ++x) luma[x] = static_cast<uint8_t>(40 + 120 * x / width);
  for (int x = barStart; x < std::min(width, barStart + barWidth); ++x) luma[x] = 200;
  for (int y = 1; y < height; ++y) std::memcpy(luma + y * lumaRow, luma, width);
  const int block = counterBlockSide(width);
  for (int bit = 0; bit < counterBits && block > 0; ++bit) {
    const bool one = (number >> (counterBits - 1 - bit)) & 1;
    for (int y = 0; y < std::min(block, height); ++y)
      std::memset(luma + y * lumaRow + bit * block, one ? oneLuma : zeroLuma, block);
  }
  // The front camera's picture is bluish, the back camera's reddish.
  const uint8_t cb = position == CameraPosition::Front ? 160 : 112;
  const uint8_t cr = position == CameraPosition::Front ? 112 : 160;
  uint8_t* chroma = frame.baseAddress(1);
  const std::size_t chromaRow = frame.bytesPerRow(1);
  for (int x = 0; x < frame.widthOfPlane(1); ++x) {
    chroma[2 * x] = cb;
    chroma[2 * x + 1] = cr;
  }
  for (int y = 1; y < frame.heightOfPlane(1); ++y)
    std::memcpy(chroma + y * chromaRow, chroma, 2 * frame.widthOfPlane(1));
  // The counter blocks carry no colour, so they read back cleanly after encoding.
  for (int y = 0; y < (block + 1) / 2; ++y)
    std::memset(chroma + y * chromaRow, 128, std::min(width, counterBits * block));
}

}  // namespace platform::capture
