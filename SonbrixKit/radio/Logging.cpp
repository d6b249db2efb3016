/*
 * Defines the logging category under which the streaming player writes.
 */
#include "SonbrixKit/radio/Logging.h"

Q_LOGGING_CATEGORY(lcSonbrixRadio, "vocalyne.sonbrixkit.radio")
