#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

#include "SonbrixKit/core/foundation/SBLoggerDelegate.h"

// Logs `message` at `level` with the calling file's name and line.
#define SBLog(level, message) \
  SBLogger::sharedInstance().log(QStringLiteral(level), QStringLiteral(__FILE_NAME__), __LINE__, message)

// The service library's only log sink: formats one line per call and hands it to the
// host's delegate. Without a delegate the line goes nowhere. Safe from any thread.
class SBLogger {
 public:
  static SBLogger& sharedInstance();
  // Marks the shared logger as logging errors; nothing reads the flag yet.
  static void logLevelError();

  static QString formattedLine(const QString& level, const QString& file, qint32 line, const QString& message);

  // `level` is "DEBUG", "INFO", "WARN" or "ERROR"; `file` the caller's file name.
  void log(const QString& level, const QString& file, qint32 line, const QString& message);

  std::shared_ptr<SBLoggerDelegate> delegate() const;
  void setDelegate(std::shared_ptr<SBLoggerDelegate> delegate);
  bool isLogLevelError() const { return logLevelError_; }
  void setLogLevelError(bool on) { logLevelError_ = on; }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<SBLoggerDelegate> delegate_;
  std::atomic<bool> logLevelError_ = false;
};
