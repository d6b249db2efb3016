#pragma once

#include "platform/capture/CaptureAuthorization.h"

#include <atomic>

namespace platform::capture {

// The link between a session's input and one of its outputs. While it is
// disabled nothing flows through it. Changed on the main thread, read by the
// capture threads, so every field is atomic.
class CaptureConnection {
 public:
  // Interface orientations as the platform numbers them.
  enum VideoOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

  explicit CaptureConnection(CaptureMediaType mediaType) : mediaType_(mediaType) {}

  CaptureMediaType mediaType() const { return mediaType_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }

  bool isVideoOrientationSupported() const { return mediaType_ == CaptureMediaType::Video; }
  int videoOrientation() const { return orientation_; }
  void setVideoOrientation(int orientation) { orientation_ = orientation; }
  bool isVideoMirroringSupported() const { return mediaType_ == CaptureMediaType::Video; }
  bool automaticallyAdjustsVideoMirroring() const { return automaticMirroring_; }
  void setAutomaticallyAdjustsVideoMirroring(bool automatic) { automaticMirroring_ = automatic; }
  bool isVideoMirrored() const { return mirrored_; }
  void setVideoMirrored(bool mirrored) { mirrored_ = mirrored; }

 private:
  const CaptureMediaType mediaType_;
  std::atomic<bool> enabled_ = true;
  std::atomic<int> orientation_ = LandscapeRight;
  std::atomic<bool> automaticMirroring_ = true;
  std::atomic<bool> mirrored_ = false;
};

}  // namespace platform::capture
