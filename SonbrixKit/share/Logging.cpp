/*
 * Defines the Qt logging category that filter rules address as vocalyne.sonbrixkit.share.
 */
#include "SonbrixKit/share/Logging.h"

Q_LOGGING_CATEGORY(lcSonbrixShare, "vocalyne.sonbrixkit.share")
