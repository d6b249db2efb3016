/*
 * Defines the log category used by the photo and music code.
 */
#include "platform/photos/Logging.h"

namespace platform::photos {

Q_LOGGING_CATEGORY(lcPhotos, "vocalyne.platform.photos")

}  // namespace platform::photos
