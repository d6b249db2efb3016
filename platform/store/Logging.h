/*
 * Declares the store's logging category for the sources that warn through it.
 */
#pragma once

#include <QLoggingCategory>

namespace platform::store {

Q_DECLARE_LOGGING_CATEGORY(lcStore)

}  // namespace platform::store
