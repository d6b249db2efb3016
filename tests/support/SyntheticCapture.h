#pragma once

// Drives capture on the null audio device's virtual clock: the clock moves in small
// steps, and after each the capture session is let deliver everything that came
// due and the main queue run what that set off.

#include <functional>

namespace platform::audio {
class NullAudioDevice;
}
namespace platform::capture {
class CaptureSession;
}

namespace testsupport {

// Moves the clock `seconds` on in steps of `step`, stopping early when `until` holds
// after a step. False when the session did not catch up with a step in time.
bool advanceCapture(platform::audio::NullAudioDevice& device, const platform::capture::CaptureSession& session,
                    double seconds, double step = 0.01, const std::function<bool()>& until = {});

}  // namespace testsupport
