/*
 * Defines the Qt logging category whose messages are filtered by name.
 */
#include "studio/shareoptions/Logging.h"

Q_LOGGING_CATEGORY(lcShareOptions, "vocalyne.studio.shareoptions")
