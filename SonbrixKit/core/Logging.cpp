/*
 * Defines one Qt logging category, which filter rules can switch by its name.
 */
#include "SonbrixKit/core/Logging.h"

Q_LOGGING_CATEGORY(lcSonbrixCore, "vocalyne.sonbrixkit.core")
