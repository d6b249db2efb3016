#pragma once

#include <QLoggingCategory>

namespace platform::foundation {

Q_DECLARE_LOGGING_CATEGORY(lcDefaults)

}  // namespace platform::foundation
