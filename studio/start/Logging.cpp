/*
 * Defines the logging category by which messages named vocalyne.studio.start are filtered.
 */
#include "studio/start/Logging.h"

Q_LOGGING_CATEGORY(lcStart, "vocalyne.studio.start")
