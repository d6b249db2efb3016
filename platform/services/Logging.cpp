/*
 * Defines the logging category that the service sources write their warnings to.
 */
#include "platform/services/Logging.h"

namespace platform::services {

Q_LOGGING_CATEGORY(lcServices, "vocalyne.platform.services")

}  // namespace platform::services
