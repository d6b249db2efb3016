/*
 * Defines the category under which the song code logs.
 */
#include "studio/songs/Logging.h"

Q_LOGGING_CATEGORY(lcSongs, "vocalyne.studio.songs")
