/*
 * Defines the logging categories for settings, colour and background tasks.
 */
#include "studio/common/Logging.h"

Q_LOGGING_CATEGORY(lcSettings, "vocalyne.studio.settings")
Q_LOGGING_CATEGORY(lcColor, "vocalyne.studio.color")
Q_LOGGING_CATEGORY(lcBackgroundTask, "vocalyne.studio.backgroundtask")
