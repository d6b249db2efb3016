#pragma once

#include "platform/capture/CaptureDevice.h"

#include <QColor>

#include <mutex>

namespace platform::capture {

// A camera without hardware, for tests and machines without one. It runs on the
// host clock: frame n is due at host time n x the frame duration and is made when
// `deliverFramesUntil` passes that time, so on the null audio device's virtual
// clock the frames come exactly when the clock says. The picture (4:2:0) is a grey
// ramp with a bright bar that moves 8 pixels a frame and, along the top edge, the
// frame number n as `counterBits` square blocks, most significant bit first:
// luma 235 for a one, 16 for a zero.
class SyntheticCamera final : public CaptureDevice {
 public:
  static constexpr int counterBits = 20;
  static constexpr uint8_t oneLuma = 235;
  static constexpr uint8_t zeroLuma = 16;
  // Side of one counter block for a picture `width` pixels wide.
  static int counterBlockSide(int width) { return width / 32; }

  SyntheticCamera(QString uniqueID, CameraPosition position);

  void startVideo(FrameHandler handler, std::shared_ptr<const media::MediaClock> clock) override;
  void deliverFramesUntil(double hostSeconds) override;
  void stopVideo() override;

  // Draws frame `number` into `frame` (4:2:0 bi-planar).
  static void drawFrame(media::PixelBuffer& frame, long long number, CameraPosition position);
  // From their next frame on, every synthetic camera films one plain colour in place of
  // the ramp, the bar and the counter (a test tells takes apart by it); an invalid colour
  // brings the ramp back.
  static void setPlainColour(const QColor& colour);

 private:
  std::mutex mutex_;  // the capture thread makes frames while the main thread starts and stops
  FrameHandler handler_;
  std::shared_ptr<const media::MediaClock> clock_;
  long long nextFrame_ = -1;  // -1: the first call decides
  bool running_ = false;
};

}  // namespace platform::capture
