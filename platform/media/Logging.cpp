/*
 * Defines the logging categories under the names that logging rules match.
 */
#include "platform/media/Logging.h"

namespace platform::media {

Q_LOGGING_CATEGORY(lcPlayer, "vocalyne.platform.media.player")
Q_LOGGING_CATEGORY(lcAsset, "vocalyne.platform.media.asset")

}  // namespace platform::media
