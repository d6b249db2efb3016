#include "platform/foundation/Logging.h"

namespace platform::foundation {

Q_LOGGING_CATEGORY(lcDefaults, "vocalyne.platform.defaults")

}  // namespace platform::foundation
