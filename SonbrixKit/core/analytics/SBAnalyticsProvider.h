#pragma once

#include "SonbrixKit/core/analytics/SBAnalyticsCredentials.h"
#include "SonbrixKit/core/net/SBProvider.h"

// The provider of the in-house analytics service: every request carries JSON and the
// service account's Basic authorisation (none while no account is configured).
// Nothing is retried or cached.
class SBAnalyticsProvider : public SBProvider {
 public:
  SBAnalyticsProvider(QString token, QString baseURL, SBAnalyticsCredentials credentials,
                      std::shared_ptr<SBHTTPClient> client);

  platform::reactive::Signal request(std::shared_ptr<const SBEndpoint> endpoint) const override;

  const QString& token() const { return token_; }

 private:
  const QString token_;
  const SBAnalyticsCredentials credentials_;
};
