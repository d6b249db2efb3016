/*
 * Defines the logging categories, one for sessions and one for devices.
 */
#include "platform/capture/Logging.h"

namespace platform::capture {

Q_LOGGING_CATEGORY(lcCaptureSession, "vocalyne.platform.capture.session")
Q_LOGGING_CATEGORY(lcCaptureDevice, "vocalyne.platform.capture.device")

}  // namespace platform::capture
