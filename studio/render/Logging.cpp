/*
 * Defines lcRender, the logging category under which take accepts are logged.
 */
#include "studio/render/Logging.h"

Q_LOGGING_CATEGORY(lcRender, "vocalyne.studio.render")
