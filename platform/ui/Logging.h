#pragma once

#include <QLoggingCategory>

namespace platform::ui {

Q_DECLARE_LOGGING_CATEGORY(lcLayout)

}  // namespace platform::ui
