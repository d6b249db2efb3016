/*
 * Defines the logging category that the editor's messages go to.
 */
#include "studio/editor/Logging.h"

Q_LOGGING_CATEGORY(lcEditor, "vocalyne.studio.editor")
