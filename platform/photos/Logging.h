/*
 * Declares the log category for the source files that share it.
 */
#pragma once

#include <QLoggingCategory>

namespace platform::photos {

Q_DECLARE_LOGGING_CATEGORY(lcPhotos)

}  // namespace platform::photos
