/*
 * Defines the logging category behind lcOverlays, under the name given here.
 */
#include "studio/overlays/Logging.h"

Q_LOGGING_CATEGORY(lcOverlays, "vocalyne.studio.overlays")
