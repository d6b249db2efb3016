/*
 * Defines the log category of the Instagram code, so its messages can be filtered by themselves.
 */
#include "SonbrixKit/instagram/Logging.h"

Q_LOGGING_CATEGORY(lcSonbrixInstagram, "vocalyne.sonbrixkit.instagram")
