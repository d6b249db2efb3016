/*
 * Declares the logging category so that several sources can share it.
 */
#pragma once

#include <QLoggingCategory>

namespace platform::services {

Q_DECLARE_LOGGING_CATEGORY(lcServices)

}  // namespace platform::services
