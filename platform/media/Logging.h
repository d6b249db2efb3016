/*
 * Declares the logging categories for the sources that log to them.
 */
#pragma once

#include <QLoggingCategory>

namespace platform::media {

Q_DECLARE_LOGGING_CATEGORY(lcPlayer)
Q_DECLARE_LOGGING_CATEGORY(lcAsset)

}  // namespace platform::media
