/*
 * Steps a virtual audio clock and reads back the frame number drawn into a picture as a row of
 * grey blocks. The clock moves one step at a time and waits for the session to catch up before the
 * next, so results depend on virtual time and not on machine speed.
 */
#include "tests/support/SyntheticCapture.h"

#include "platform/audio/NullAudioDevice.h"
#include "platform/capture/CaptureSession.h"
#include "platform/capture/SyntheticCamera.h"
#include "tests/support/RunLoop.h"

#include <QCoreApplication>

#include <cmath>

namespace testsupport {

bool advanceCapture(platform::audio::NullAudioDevice& device, const platform::capture::CaptureSession& session,
                    double seconds, double step, const std::function<bool()>& until) {
  // Rounded, not truncated: 0.3 / 0.1 is slightly below 3 in floating point and would lose a step.
  const auto steps = static_cast<long long>(std::llround(seconds / step));
  const QDeadlineTimer deadline = patientDeadline();
  for (long long i = 0; i < steps; ++i) {
    device.advance(step);
    if (!runLoopUntil([&] { return session.isCaughtUp(); }, deadline)) return false;
    // What the delivered samples queued on the main queue.
    QCoreApplication::processEvents();
    if (until && until()) return true;
  }
  return true;
}

long long syntheticFrameNumber(const QImage& picture) {
  using platform::capture::SyntheticCamera;
  const int block = SyntheticCamera::counterBlockSide(picture.width());
  long long number = 0;
  // Bits run from the left, highest first: bright, dark, bright gives 1, 2, then 5. Sampling block
  // centres avoids edges blurred by scaling or encoding.
  for (int bit = 0; bit < SyntheticCamera::counterBits; ++bit) {
    const int grey = qGray(picture.pixel(bit * block + block / 2, block / 2));
    if (grey > 64 && grey < 192) return -1;
    number = number * 2 + (grey >= 192 ? 1 : 0);
  }
  return number;
}

long long syntheticFrameNumber(const QImage& picture, const QRectF& area) {
  // Scaled to a width of whole counter blocks, so that each block's middle is read.
  constexpr int readableWidth = 32 * 16;
  const QImage drawn = picture.copy(area.toRect());
  if (drawn.isNull()) return -1;
  return syntheticFrameNumber(drawn.scaledToWidth(readableWidth, Qt::SmoothTransformation));
}

}  // namespace testsupport
