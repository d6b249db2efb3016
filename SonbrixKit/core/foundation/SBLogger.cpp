/*
 * Formats a log call as one line, such as "WARN [SB]: message [File.cpp:12]", and passes it to the
 * current delegate on the calling thread.
 */
#include "SonbrixKit/core/foundation/SBLogger.h"

SBLogger& SBLogger::sharedInstance() {
  static SBLogger logger;
  return logger;
}

void SBLogger::logLevelError() { sharedInstance().setLogLevelError(true); }

QString SBLogger::formattedLine(const QString& level, const QString& file, qint32 line, const QString& message) {
  // One pass: a second would read a "%2" in the message as a place to fill.
  return QStringLiteral("%1 [SB]: %2 [%3:%4]").arg(level, message, file, QString::number(line));
}

void SBLogger::log(const QString& level, const QString& file, qint32 line, const QString& message) {
  const QString text = formattedLine(level, file, line, message);
  // The mutex is held only while delegate() copies the pointer, so sb_log may itself log or call
  // setDelegate without deadlock.
  if (const auto receiver = delegate()) receiver->sb_log(text);
}

std::shared_ptr<SBLoggerDelegate> SBLogger::delegate() const {
  std::lock_guard lock(mutex_);
  return delegate_;
}

void SBLogger::setDelegate(std::shared_ptr<SBLoggerDelegate> delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = std::move(delegate);
}
