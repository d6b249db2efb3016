/*
 * Declares the logging categories that capture code writes its warnings to.
 */
#pragma once

#include <QLoggingCategory>

namespace platform::capture {

Q_DECLARE_LOGGING_CATEGORY(lcCaptureSession)
Q_DECLARE_LOGGING_CATEGORY(lcCaptureDevice)

}  // namespace platform::capture
