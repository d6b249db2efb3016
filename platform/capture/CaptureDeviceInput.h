#pragma once

#include "platform/capture/CaptureDevice.h"

#include <memory>

namespace platform::capture {

// A camera or microphone as an input of a capture session.
class CaptureDeviceInput {
 public:
  // Null, with `error`, without a device.
  static std::shared_ptr<CaptureDeviceInput> create(std::shared_ptr<CaptureDevice> device, foundation::Error* error);

  const std::shared_ptr<CaptureDevice>& device() const { return device_; }

 private:
  explicit CaptureDeviceInput(std::shared_ptr<CaptureDevice> device) : device_(std::move(device)) {}

  std::shared_ptr<CaptureDevice> device_;
};

}  // namespace platform::capture
