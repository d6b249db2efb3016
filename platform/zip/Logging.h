/*
 * Declares the logging category shared by the zip sources.
 */
#pragma once

#include <QLoggingCategory>

namespace platform::zip {

Q_DECLARE_LOGGING_CATEGORY(lcZip)

}  // namespace platform::zip
