#pragma once

#include "platform/services/ServiceLog.h"

namespace platform::services {

// The customer-messaging help centre: configured once with the app's credentials
// (kept in memory, never written out), then asked to show its articles. Requests
// are recorded in "helpcenter.jsonl".
class HelpCenter {
 public:
  static HelpCenter& shared();

  void configure(const QString& apiKey, const QString& appIdentifier);
  bool isConfigured() const { return !apiKey_.isEmpty(); }
  void registerUnidentifiedUser();
  void showHelpCenter(const QVariantMap& options = {});
  ServiceLog& log() { return log_; }

 private:
  QString apiKey_;
  ServiceLog log_{QStringLiteral("helpcenter.jsonl")};
};

}  // namespace platform::services