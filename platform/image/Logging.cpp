/*
 * Defines the logging category behind lcImage, whose name log filter rules match.
 */
#include "platform/image/Logging.h"

namespace platform::image {

Q_LOGGING_CATEGORY(lcImage, "vocalyne.platform.image")

}  // namespace platform::image
