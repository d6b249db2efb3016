#include "platform/ui/Logging.h"

namespace platform::ui {

Q_LOGGING_CATEGORY(lcLayout, "vocalyne.platform.layout")

}  // namespace platform::ui
