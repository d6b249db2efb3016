/*
 * Declares audio logging categories for the sources that log to them.
 */
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcAudioStreamWriter)
Q_DECLARE_LOGGING_CATEGORY(lcMetronome)
Q_DECLARE_LOGGING_CATEGORY(lcLoudness)
