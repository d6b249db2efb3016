#pragma once

#include "platform/capture/CaptureDevice.h"

#include <QSize>

#include <memory>

namespace platform::capture {
class CaptureAudioDataOutput;
class CaptureDeviceInput;
class CaptureSession;
class CaptureVideoDataOutput;
}  // namespace platform::capture

// The process's one capture session with its front camera, back camera and
// microphone inputs and its video and audio data outputs. The session uses the
// application's audio session and never reconfigures it. Main thread.
class SBCameraResources {
 public:
  SBCameraResources();

  const std::shared_ptr<platform::capture::CaptureSession>& captureSession() const { return captureSession_; }
  // Null when the device is missing.
  const std::shared_ptr<platform::capture::CaptureDeviceInput>& frontVideoDeviceInput() const { return frontInput_; }
  const std::shared_ptr<platform::capture::CaptureDeviceInput>& backVideoDeviceInput() const { return backInput_; }
  const std::shared_ptr<platform::capture::CaptureDeviceInput>& audioDeviceInput() const { return audioInput_; }
  const std::shared_ptr<platform::capture::CaptureVideoDataOutput>& videoDataOutput() const { return videoOutput_; }
  const std::shared_ptr<platform::capture::CaptureAudioDataOutput>& audioDataOutput() const { return audioOutput_; }
  // The front camera's active format when the resources were made.
  QSize frontCameraDimensions() const { return frontCameraDimensions_; }

  // Stops the session, cuts the outputs off, and replaces session and outputs with
  // fresh ones; the inputs are kept for the next load to add again.
  void stopRunning();
  // 1280x720 when the front camera is that large and the session takes it, else 640x480, else High.
  void updateSessionPreset();

  static std::shared_ptr<platform::capture::CaptureDevice> deviceWithMediaType(
      platform::capture::CaptureMediaType type, platform::capture::CameraPosition position);
  // Makes active the largest 4:2:0 format that fits inside `dimension`, at `fps`
  // frames per second, under the device's lock; leaves the device as it is when
  // the lock is refused or no format fits.
  static void configureCaptureDevice(platform::capture::CaptureDevice& device, int fps, QSize dimension);

 private:
  void makeSessionAndOutputs();

  std::shared_ptr<platform::capture::CaptureSession> captureSession_;
  std::shared_ptr<platform::capture::CaptureDeviceInput> frontInput_;
  std::shared_ptr<platform::capture::CaptureDeviceInput> backInput_;
  std::shared_ptr<platform::capture::CaptureDeviceInput> audioInput_;
  std::shared_ptr<platform::capture::CaptureVideoDataOutput> videoOutput_;
  std::shared_ptr<platform::capture::CaptureAudioDataOutput> audioOutput_;
  QSize frontCameraDimensions_;
};
