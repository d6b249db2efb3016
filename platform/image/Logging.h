/*
 * Declares the lcImage logging category so that several sources can share it.
 */
#pragma once

#include <QLoggingCategory>

namespace platform::image {

Q_DECLARE_LOGGING_CATEGORY(lcImage)

}  // namespace platform::image
