/*
 * Defines the Qt logging category `lcSonbrixCore` under the name that logging rules select it by.
 */
#include "SonbrixKit/core/foundation/Logging.h"

Q_LOGGING_CATEGORY(lcSonbrixCore, "vocalyne.sonbrixkit.core")
