/*
 * Holds the API key in memory, writes each request to the service log and hands a request for
 * articles to the installed presenter.
 */
#include "platform/services/HelpCenter.h"

namespace platform::services {

HelpCenter& HelpCenter::shared() {
  static HelpCenter helpCenter;
  return helpCenter;
}

void HelpCenter::configure(const QString& apiKey, const QString& appIdentifier) {
  // An empty key leaves `isConfigured` false, though the call is still recorded.
  apiKey_ = apiKey;
  log_.record(QStringLiteral("configure"),
              {{QStringLiteral("appIdentifier"), appIdentifier}, {QStringLiteral("hasApiKey"), !apiKey.isEmpty()}});
}

void HelpCenter::registerUnidentifiedUser() { log_.record(QStringLiteral("registerUnidentifiedUser")); }

void HelpCenter::showHelpCenter(const QVariantMap& options) {
  log_.record(QStringLiteral("showHelpCenter"), options);
  if (presenter_) presenter_(options);
}

}  // namespace platform::services
