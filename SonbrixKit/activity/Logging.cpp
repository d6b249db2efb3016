/*
 * Defines the one logging category, filterable by name in Qt.
 */
#include "SonbrixKit/activity/Logging.h"

Q_LOGGING_CATEGORY(lcSonbrixActivity, "vocalyne.sonbrixkit.activity")
