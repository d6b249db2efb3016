#pragma once

#include <QLoggingCategory>

namespace platform::media {

Q_DECLARE_LOGGING_CATEGORY(lcPlayer)

}  // namespace platform::media
