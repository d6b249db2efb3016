/*
 * Defines the Qt logging category that logging rules select by this string.
 */
#include "SonbrixKit/social/Logging.h"

Q_LOGGING_CATEGORY(lcSonbrixSocial, "vocalyne.sonbrixkit.social")
