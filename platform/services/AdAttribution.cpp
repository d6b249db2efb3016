/*
 * Hands out the ad-attribution token last provided, or a reason why there is none. One lock covers
 * both the token and the recording.
 */
#include "platform/services/AdAttribution.h"

namespace platform::services {

AdAttribution& AdAttribution::shared() {
  static AdAttribution attribution;
  return attribution;
}

std::optional<QString> AdAttribution::attributionToken(QString* error) {
  std::lock_guard lock(mutex_);
  // Records only whether a token was there, not the token itself.
  log_.record(QStringLiteral("attributionToken"), {{QStringLiteral("hasToken"), !token_.isEmpty()}});
  if (!token_.isEmpty()) return token_;
  if (error) *error = QStringLiteral("No ad network attributes installs on this desktop.");
  return std::nullopt;
}

void AdAttribution::provideToken(const QString& token) {
  std::lock_guard lock(mutex_);
  token_ = token;
}

}  // namespace platform::services
