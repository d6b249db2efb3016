/*
 * Wraps a capture device for use in a session, refusing a null one so that an input made by
 * `create` starts with a device it shares ownership of.
 */
#include "platform/capture/CaptureDeviceInput.h"

#include "platform/capture/CaptureError.h"

namespace platform::capture {

std::shared_ptr<CaptureDeviceInput> CaptureDeviceInput::create(std::shared_ptr<CaptureDevice> device,
                                                               foundation::Error* error) {
  if (!device) {
    if (error) *error = captureError(CaptureErrorCode::DeviceUnavailable, QStringLiteral("No such capture device."));
    return nullptr;
  }
  return std::shared_ptr<CaptureDeviceInput>(new CaptureDeviceInput(std::move(device)));
}

}  // namespace platform::capture
