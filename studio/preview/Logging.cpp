#include "studio/preview/Logging.h"

Q_LOGGING_CATEGORY(lcPreview, "vocalyne.studio.preview", QtInfoMsg)
