#pragma once

#include <QString>

// Receives every line the service library logs. Called on the logging thread, which
// may be any thread, so an implementation must be safe to call concurrently.
class SBLoggerDelegate {
 public:
  virtual ~SBLoggerDelegate() = default;
  virtual void sb_log(const QString& line) = 0;
};
