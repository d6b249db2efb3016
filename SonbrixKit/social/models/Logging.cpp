/*
 * Defines the logging category that the social models write their warnings to.
 */
#include "SonbrixKit/social/models/Logging.h"

Q_LOGGING_CATEGORY(lcSonbrixSocial, "vocalyne.sonbrixkit.social")
