#pragma once

#include "platform/services/ServiceLog.h"

#include <QString>

#include <mutex>
#include <optional>

namespace platform::services {

// The install's ad-attribution token. No ad network attributes a desktop install,
// so the token is the one a test provided through `provideToken` (none by default:
// asking fails, and whoever asked sends nothing). Each ask is recorded in
// "adattribution.jsonl".
class AdAttribution {
 public:
  static AdAttribution& shared();

  // Any thread. The token, or none with the reason in `error`.
  std::optional<QString> attributionToken(QString* error);
  void provideToken(const QString& token);
  ServiceLog& records() { return log_; }

 private:
  std::mutex mutex_;
  QString token_;
  ServiceLog log_{QStringLiteral("adattribution.jsonl")};
};

}  // namespace platform::services
