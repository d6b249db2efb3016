/*
 * Defines the logging category that messages from the Vine code use.
 */
#include "SonbrixKit/vine/Logging.h"

Q_LOGGING_CATEGORY(lcSonbrixVine, "vocalyne.sonbrixkit.vine")
