#pragma once

#include "SonbrixKit/core/foundation/SBLogger.h"

#include <QStringList>

#include <mutex>

// Keeps every line the service library logs while it is the logger's delegate.
struct RecordingLogDelegate : SBLoggerDelegate {
  void sb_log(const QString& line) override {
    std::lock_guard lock(mutex);
    lines.append(line);
  }
  std::mutex mutex;
  QStringList lines;
};
