/*
 * Defines the preview code's logging categories; the first omits debug messages by default.
 */
#include "studio/preview/Logging.h"

Q_LOGGING_CATEGORY(lcPreview, "vocalyne.studio.preview", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPlayerView, "vocalyne.studio.preview.player")
Q_LOGGING_CATEGORY(lcPreviewBuilder, "vocalyne.studio.preview.builder")
