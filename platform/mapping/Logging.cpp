/*
 * Defines the category under which lenient reads log what they skip.
 */
#include "platform/mapping/Logging.h"

namespace platform::mapping {

Q_LOGGING_CATEGORY(lcMapping, "vocalyne.platform.mapping")

}  // namespace platform::mapping
