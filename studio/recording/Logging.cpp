/*
 * Defines the recording log categories, with debug messages off by default.
 */
#include "studio/recording/Logging.h"

Q_LOGGING_CATEGORY(lcAudioSession, "vocalyne.studio.recording.audiosession", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCameraCapture, "vocalyne.studio.recording.capture", QtInfoMsg)
