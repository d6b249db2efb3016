/*
 * Declares the preview's logging categories for the sources that log to them.
 */
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPreview)
Q_DECLARE_LOGGING_CATEGORY(lcPlayerView)
Q_DECLARE_LOGGING_CATEGORY(lcPreviewBuilder)
