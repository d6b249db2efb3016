/*
 * Declares the logging categories so that other sources can log to them.
 */
#pragma once

#include <QLoggingCategory>

namespace platform::foundation {

Q_DECLARE_LOGGING_CATEGORY(lcDefaults)
Q_DECLARE_LOGGING_CATEGORY(lcFiles)
Q_DECLARE_LOGGING_CATEGORY(lcThreads)

}  // namespace platform::foundation
