/*
 * Defines the category under which the extension's log messages can be filtered.
 */
#include "extension/Logging.h"

Q_LOGGING_CATEGORY(lcNotification, "vocalyne.extension.notification")
