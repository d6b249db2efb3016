/*
 * Declares the logging category shared by the record and list readers.
 */
#pragma once

#include <QLoggingCategory>

namespace platform::mapping {

Q_DECLARE_LOGGING_CATEGORY(lcMapping)

}  // namespace platform::mapping
