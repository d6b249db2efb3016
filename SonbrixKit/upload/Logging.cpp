/*
 * Defines the logging category whose name Qt's filter rules match.
 */
#include "SonbrixKit/upload/Logging.h"

Q_LOGGING_CATEGORY(lcSonbrixUpload, "vocalyne.sonbrixkit.upload")
