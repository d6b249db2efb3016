/*
 * Defines the logging category that receives the zip writer's warnings.
 */
#include "platform/zip/Logging.h"

namespace platform::zip {

Q_LOGGING_CATEGORY(lcZip, "vocalyne.platform.zip")

}  // namespace platform::zip
