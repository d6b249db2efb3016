/*
 * Defines the layout, sharing and clipboard logging categories; logging rules select them by these
 * strings.
 */
#include "platform/ui/Logging.h"

namespace platform::ui {

Q_LOGGING_CATEGORY(lcLayout, "vocalyne.platform.layout")
Q_LOGGING_CATEGORY(lcSharing, "vocalyne.platform.ui.sharing")
Q_LOGGING_CATEGORY(lcClipboard, "vocalyne.platform.ui.clipboard")

}  // namespace platform::ui
