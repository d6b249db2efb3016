/*
 * Defines the Qt logging category that logging rules select by its dotted name.
 */
#include "studio/composition/Logging.h"

Q_LOGGING_CATEGORY(lcComposition, "vocalyne.studio.composition")
