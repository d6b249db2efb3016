/*
 * Defines the logging category that the keychain backends write to.
 */
#include "platform/security/Logging.h"

namespace platform::security {

Q_LOGGING_CATEGORY(lcKeychain, "vocalyne.platform.keychain")

}  // namespace platform::security
