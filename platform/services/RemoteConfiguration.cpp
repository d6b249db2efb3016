/*
 * Moves values through three maps: `provided_` is what a fetch would bring, `fetched_` what the
 * last successful fetch brought, and `active_` what `value` reads first. A fetched value is
 * therefore not seen until `activate` runs.
 */
#include "platform/services/RemoteConfiguration.h"

namespace platform::services {

RemoteConfiguration& RemoteConfiguration::shared() {
  static RemoteConfiguration configuration;
  return configuration;
}

void RemoteConfiguration::setMinimumFetchInterval(int seconds) {
  log_.record(QStringLiteral("setMinimumFetchInterval"), {{QStringLiteral("seconds"), seconds}});
}

void RemoteConfiguration::setDefaults(const QVariantMap& defaults) {
  defaults_ = defaults;
  log_.record(QStringLiteral("setDefaults"), defaults);
}

void RemoteConfiguration::fetch(const FetchCompletion& completion) {
  log_.record(QStringLiteral("fetch"));
  // A failed fetch leaves `fetched_` alone, so `activate` still applies the values of the last
  // fetch that succeeded.
  if (!fetchError_.isEmpty()) {
    completion(false, fetchError_);
    return;
  }
  fetched_ = provided_;
  completion(true, QString());
}

void RemoteConfiguration::activate() {
  active_ = fetched_;
  log_.record(QStringLiteral("activate"), active_);
}

std::optional<QVariant> RemoteConfiguration::value(const QString& key) const {
  // The presence of the key decides, not its value: an active null still hides the default.
  if (active_.contains(key)) return active_.value(key);
  if (defaults_.contains(key)) return defaults_.value(key);
  return std::nullopt;
}

void RemoteConfiguration::provideFetchedValues(const QVariantMap& values) { provided_ = values; }

}  // namespace platform::services
