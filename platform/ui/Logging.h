/*
 * Declares the layout, sharing and clipboard categories for sources that log.
 */
#pragma once

#include <QLoggingCategory>

namespace platform::ui {

Q_DECLARE_LOGGING_CATEGORY(lcLayout)
Q_DECLARE_LOGGING_CATEGORY(lcSharing)
Q_DECLARE_LOGGING_CATEGORY(lcClipboard)

}  // namespace platform::ui
