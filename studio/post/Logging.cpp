/*
 * Defines the log category that the post screens write to.
 */
#include "studio/post/Logging.h"

Q_LOGGING_CATEGORY(lcPost, "vocalyne.studio.post")
