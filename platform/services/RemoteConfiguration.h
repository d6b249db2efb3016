#pragma once

#include "platform/services/ServiceLog.h"

#include <QVariant>

#include <functional>
#include <optional>

namespace platform::services {

// The remote-configuration client: in-app defaults, a fetch that may bring values
// from the service, and activation of what was fetched. Nothing outside answers:
// a fetch succeeds with the values a test or the environment provided through
// `provideFetchedValues` (none by default, so the defaults hold) or fails with the
// error given to `failFetches`. Requests are recorded in "remoteconfig.jsonl".
class RemoteConfiguration {
 public:
  using FetchCompletion = std::function<void(bool fetched, const QString& errorDescription)>;

  static RemoteConfiguration& shared();

  void setMinimumFetchInterval(int seconds);
  void setDefaults(const QVariantMap& defaults);
  // Completes on the calling thread.
  void fetch(const FetchCompletion& completion);
  // Makes the last fetched values the active ones.
  void activate();
  // The active value, else the default; none when neither exists.
  std::optional<QVariant> value(const QString& key) const;

  void provideFetchedValues(const QVariantMap& values);
  // An empty description lets fetches succeed again.
  void failFetches(const QString& errorDescription) { fetchError_ = errorDescription; }
  ServiceLog& records() { return log_; }

 private:
  QVariantMap defaults_;
  QVariantMap provided_;
  QVariantMap fetched_;
  QVariantMap active_;
  QString fetchError_;
  ServiceLog log_{QStringLiteral("remoteconfig.jsonl")};
};

}  // namespace platform::services
