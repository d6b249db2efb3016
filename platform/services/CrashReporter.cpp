/*
 * Keeps one reporter for the whole process, which writes its start and each line given to it to
 * the service log.
 */
#include "platform/services/CrashReporter.h"

namespace platform::services {

CrashReporter& CrashReporter::shared() {
  static CrashReporter reporter;
  return reporter;
}

void CrashReporter::start() {
  started_ = true;
  log_.record(QStringLiteral("start"));
}

void CrashReporter::log(const QString& line) { log_.record(QStringLiteral("log"), {{QStringLiteral("line"), line}}); }

}  // namespace platform::services
