#pragma once

#include "platform/services/ServiceLog.h"

namespace platform::services {

// The crash reporter and its remote-configuration platform: started once at launch;
// lines written to its log travel with a crash report. Requests and log lines are
// recorded in "crashreporter.jsonl".
class CrashReporter {
 public:
  static CrashReporter& shared();

  void start();
  bool isStarted() const { return started_; }
  void log(const QString& line);
  ServiceLog& records() { return log_; }

 private:
  bool started_ = false;
  ServiceLog log_{QStringLiteral("crashreporter.jsonl")};
};

}  // namespace platform::services
