/*
 * Sends analytics endpoints through the base provider after adding the JSON headers and, when a
 * user name is configured, the account's authorisation.
 */
#include "SonbrixKit/core/analytics/SBAnalyticsProvider.h"

SBAnalyticsProvider::SBAnalyticsProvider(QString token, QString baseURL, SBAnalyticsCredentials credentials,
                                         std::shared_ptr<SBHTTPClient> client)
    : SBProvider(std::move(baseURL), std::move(client)),
      token_(std::move(token)),
      credentials_(std::move(credentials)) {}

platform::reactive::Signal SBAnalyticsProvider::request(std::shared_ptr<const SBEndpoint> endpoint) const {
  // The endpoint is const and may be shared, so the headers go on a copy; the caller's object
  // never carries the account's credentials.
  const std::shared_ptr<SBEndpoint> request = endpoint->copy();
  if (!credentials_.user.isEmpty()) {
    request->setHeader(QStringLiteral("Authorization"), QString::fromLatin1(credentials_.basicAuthorization()));
  }
  request->setHeader(QStringLiteral("Accept"), QStringLiteral("application/json"));
  request->setHeader(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
  return perform(context(), request, std::nullopt);
}
