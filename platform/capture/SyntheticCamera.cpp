/*
 * Makes numbered test frames on demand, with no thread or timer of its own. After startVideo
 * stores the handler and the clock, deliverFramesUntil draws the frames due by the host time it is
 * given and passes them to the handler until stopVideo. One mutex guards that running state; the
 * plain colour is a separate atomic shared by all cameras and read anew for each frame.
 */
#include "platform/capture/SyntheticCamera.h"

#include "platform/media/MediaClock.h"
#include "platform/media/PixelBuffer.h"

#include <atomic>
#include <cmath>
#include <cstring>

namespace platform::capture {

namespace {
// The plain colour's RGB with an opaque alpha, or 0 for the ramp.
std::atomic<QRgb> plainColour{0};

// Fills both planes with one colour, in video range (BT.601).
void fillPlain(media::PixelBuffer& frame, QRgb colour) {
  // Black gives luma 16 and white 235, so no clamping is needed; for a grey the chroma weights
  // cancel out to 128. Pure red gives 81, 90, 240.
  const double r = qRed(colour) / 255.0, g = qGreen(colour) / 255.0, b = qBlue(colour) / 255.0;
  const auto y = static_cast<uint8_t>(std::lround(16 + 65.481 * r + 128.553 * g + 24.966 * b));
  const auto cb = static_cast<uint8_t>(std::lround(128 - 37.797 * r - 74.203 * g + 112.0 * b));
  const auto cr = static_cast<uint8_t>(std::lround(128 + 112.0 * r - 93.786 * g - 18.214 * b));
  for (int row = 0; row < frame.height(); ++row)
    std::memset(frame.baseAddress(0) + row * frame.bytesPerRow(0), y, frame.width());
  uint8_t* chroma = frame.baseAddress(1);
  for (int row = 0; row < frame.heightOfPlane(1); ++row) {
    uint8_t* line = chroma + row * frame.bytesPerRow(1);
    for (int x = 0; x < frame.widthOfPlane(1); ++x) {
      line[2 * x] = cb;
      line[2 * x + 1] = cr;
    }
  }
}
}  // namespace

void SyntheticCamera::setPlainColour(const QColor& colour) {
  // The alpha bits keep black (0xff000000) distinct from 0, which selects the ramp.
  plainColour = colour.isValid() ? (colour.rgb() | 0xff000000u) : 0;
}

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
  // A restart takes its number from the host clock again, so frames missed while stopped are not
  // made up in a burst.
  nextFrame_ = -1;
  running_ = true;
}

void SyntheticCamera::stopVideo() {
  std::lock_guard lock(mutex_);
  running_ = false;
  handler_ = nullptr;
}

void SyntheticCamera::deliverFramesUntil(double hostSeconds) {
  // The lock is held while the handler runs, so stopVideo returns only after a delivery in
  // progress has ended. The handler must not start or stop this camera: the mutex is not
  // recursive.
  std::lock_guard lock(mutex_);
  if (!running_ || !handler_ || !clock_) return;
  const media::MediaTime duration = activeVideoMinFrameDuration();
  const double frameSeconds = duration.seconds();
  // Frames start with the first one due after the camera started.
  if (nextFrame_ < 0) nextFrame_ = static_cast<long long>(std::floor(hostSeconds / frameSeconds)) + 1;
  const QSize size = activeFormat().dimensions;
  // A late call catches up. With a duration of 1/30 s, a first call at 1.01 picks frame 31 and
  // delivers nothing; a call at 1.1 then delivers 31, 32 and 33. The small tolerance keeps
  // rounding from delaying a frame due exactly now.
  while (running_ && static_cast<double>(nextFrame_) * frameSeconds <= hostSeconds + 1e-9) {
    auto buffer = media::PixelBuffer::create(size, media::PixelFormat::YCbCr420BiPlanarVideoRange);
    // The number has not advanced yet, so the next call tries this frame again.
    if (!buffer) return;
    drawFrame(*buffer, nextFrame_, position());
    // Multiplying the whole-number duration keeps rounding errors from adding up over a long run.
    const media::MediaTime hostTime(nextFrame_ * duration.value(), duration.timescale());
    handler_({std::move(buffer), clock_->timeAtHostSeconds(hostTime.seconds())});
    ++nextFrame_;
  }
}

void SyntheticCamera::drawFrame(media::PixelBuffer& frame, long long number, CameraPosition position) {
  media::PixelBuffer::ScopedLock lock(frame, media::PixelBuffer::LockMode::ReadWrite);
  // The colour is read once, so the test and the fill agree even if another thread changes it in
  // between.
  if (const QRgb plain = plainColour) return fillPlain(frame, plain);
  const int width = frame.width();
  const int height = frame.height();
  uint8_t* luma = frame.baseAddress(0);
  const std::size_t lumaRow = frame.bytesPerRow(0);
  const int barWidth = std::max(2, width / 16);
  const int barStart = static_cast<int>((number * 8) % width);
  // One row of ramp and bar, copied down the picture.
  for (int x = 0; x < width; ++x) luma[x] = static_cast<uint8_t>(40 + 120 * x / width);
  // At the right edge the bar is cut off, not wrapped: at width 640 it is 40 pixels wide, but
  // frame 79 starts it at 632 and shows 8.
  for (int x = barStart; x < std::min(width, barStart + barWidth); ++x) luma[x] = 200;
  for (int y = 1; y < height; ++y) std::memcpy(luma + y * lumaRow, luma, width);
  // Width 640 gives blocks of 20 pixels, 400 for the whole counter. Below 32 pixels the side is 0
  // and no counter is drawn.
  const int block = counterBlockSide(width);
  for (int bit = 0; bit < counterBits && block > 0; ++bit) {
    // Frame 5 sets blocks 17 and 19. Only the low 20 bits show, so the counter starts over at
    // frame 1048576.
    const bool one = (number >> (counterBits - 1 - bit)) & 1;
    for (int y = 0; y < std::min(block, height); ++y)
      std::memset(luma + y * lumaRow + bit * block, one ? oneLuma : zeroLuma, block);
  }
  // The front camera's picture is bluish, the back camera's reddish.
  const uint8_t cb = position == CameraPosition::Front ? 160 : 112;
  const uint8_t cr = position == CameraPosition::Front ? 112 : 160;
  // A Cb/Cr byte pair spans two luma columns, so a byte offset in a chroma row equals the luma
  // column, and the counter's width in pixels also serves as its width in bytes below.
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
