#include "tests/support/SyntheticCapture.h"

#include "platform/audio/NullAudioDevice.h"
#include "platform/capture/CaptureSession.h"
#include "tests/support/RunLoop.h"

#include <QCoreApplication>

#include <cmath>

namespace testsupport {

bool advanceCapture(platform::audio::NullAudioDevice& device, const platform::capture::CaptureSession& session,
                    double seconds, double step, const std::function<bool()>& until) {
  const auto steps = static_cast<long long>(std::llround(seconds / step));
  for (long long i = 0; i < steps; ++i) {
    device.advance(step);
    if (!runLoopUntil([&] { return session.isCaughtUp(); }, 10)) return false;
    // What the delivered samples queued on the main queue.
    QCoreApplication::processEvents();
    if (until && until()) return true;
  }
  return true;
}

}  // namespace testsupport
