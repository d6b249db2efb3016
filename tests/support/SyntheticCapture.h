#pragma once

// Drives capture on the null audio device's virtual clock: the clock moves in small
// steps, and after each the capture session is let deliver everything that came
// due and the main queue run what that set off.

#include <QImage>
#include <QRectF>

#include <functional>

namespace platform::audio {
class NullAudioDevice;
}
namespace platform::capture {
class CaptureSession;
}

namespace testsupport {

// Moves the clock `seconds` on in steps of `step`, stopping early when `until` holds
// after a step. False when the session did not keep up with the steps within one
// bound of wall time.
bool advanceCapture(platform::audio::NullAudioDevice& device, const platform::capture::CaptureSession& session,
                    double seconds, double step = 0.01, const std::function<bool()>& until = {});

// The frame number the synthetic camera drew along the top of `picture`, read at
// any size that keeps the picture's width whole (as drawn, scaled, or decoded from
// a file); -1 when the counter's blocks are neither bright nor dark.
long long syntheticFrameNumber(const QImage& picture);
// The same counter read along the top of `area` of `picture`, where a numbered picture
// was drawn at whatever size and place (a video in a window, a take in its cell).
long long syntheticFrameNumber(const QImage& picture, const QRectF& area);

}  // namespace testsupport
