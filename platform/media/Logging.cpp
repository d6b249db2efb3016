#include "platform/media/Logging.h"

namespace platform::media {

Q_LOGGING_CATEGORY(lcPlayer, "vocalyne.platform.media.player")

}  // namespace platform::media
