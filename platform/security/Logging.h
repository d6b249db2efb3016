/*
 * Declares the keychain logging category for the backends to share.
 */
#pragma once

#include <QLoggingCategory>

namespace platform::security {

Q_DECLARE_LOGGING_CATEGORY(lcKeychain)

}  // namespace platform::security
