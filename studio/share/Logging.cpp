/*
 * Defines the logging category, under the name Qt's logging filter rules match.
 */
#include "studio/share/Logging.h"

Q_LOGGING_CATEGORY(lcShare, "vocalyne.studio.share")
