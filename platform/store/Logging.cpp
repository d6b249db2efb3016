/*
 * Defines the logging category that the store code's warnings go to.
 */
#include "platform/store/Logging.h"

namespace platform::store {

Q_LOGGING_CATEGORY(lcStore, "vocalyne.platform.store")

}  // namespace platform::store
