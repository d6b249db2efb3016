#include "studio/recording/Logging.h"

Q_LOGGING_CATEGORY(lcAudioSession, "vocalyne.studio.recording.audiosession", QtInfoMsg)
