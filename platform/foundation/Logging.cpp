/*
 * Defines the Qt logging categories, whose quoted names are what logging filter rules match.
 */
#include "platform/foundation/Logging.h"

namespace platform::foundation {

Q_LOGGING_CATEGORY(lcDefaults, "vocalyne.platform.defaults")
Q_LOGGING_CATEGORY(lcFiles, "vocalyne.platform.files")
Q_LOGGING_CATEGORY(lcThreads, "vocalyne.platform.threads")

}  // namespace platform::foundation
