#pragma once

#include "platform/capture/CaptureDevice.h"

#include <memory>

namespace platform::capture {

// A camera of the system through Qt Multimedia. While it runs, its frames come
// from a video sink on the main thread, converted to 4:2:0 bi-planar and stamped
// with the capture clock at arrival. Camera errors are logged and stop the frames.
class QtCameraDevice final : public CaptureDevice {
 public:
  explicit QtCameraDevice(const CameraDescription& description);
  ~QtCameraDevice() override;

  void startVideo(FrameHandler handler, std::shared_ptr<const media::MediaClock> clock) override;
  void stopVideo() override;

 protected:
  void configurationChanged() override;

 private:
  struct Running;
  std::unique_ptr<Running> running_;
};

}  // namespace platform::capture
