/*
 * Defines the two categories; the grid shapes one starts at info level, so its debug messages are
 * off by default.
 */
#include "studio/project/Logging.h"

Q_LOGGING_CATEGORY(lcProject, "vocalyne.studio.project")
Q_LOGGING_CATEGORY(lcGridShapes, "vocalyne.studio.grid.shapes", QtInfoMsg)
