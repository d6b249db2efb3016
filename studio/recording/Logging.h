/*
 * Declares the recording log categories for the sources that use them.
 */
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcAudioSession)
Q_DECLARE_LOGGING_CATEGORY(lcCameraCapture)
