#pragma once

#include "SonbrixKit/core/net/SBOAuthManager.h"
#include "SonbrixKit/core/net/SBProvider.h"

#include <QStringList>

#include <mutex>

// The provider of the service's API: puts the app-version, platform-version,
// client-token, user-token and language headers on each request, and signs it when
// a consumer secret is configured. A signed request is never answered from or
// stored in the cache.
class SBSonbrixProvider : public SBProvider {
 public:
  SBSonbrixProvider(QString baseURL, std::shared_ptr<SBHTTPClient> client,
                    std::shared_ptr<const SBOAuthManager> oauthManager, SBRequestCache* cache = nullptr);

  platform::reactive::Signal request(std::shared_ptr<const SBEndpoint> endpoint) const override;

  // The signed-in user's access token, empty when no one is signed in; written by
  // the session at sign-in and sign-out, read by every request.
  QString accessToken() const;
  void setAccessToken(const QString& token);
  const QString& appToken() const { return appToken_; }

  // "en;q=1, de;q=0.9, ...": at most six languages, q falling from 1 to 0.5; "en;q=1"
  // for no language.
  static QString acceptLanguage(const QStringList& preferredLanguages);

 private:
  struct AccessToken {
    std::mutex mutex;
    QString value;
  };

  static void addHeaders(SBEndpoint& endpoint, const QString& appToken, const QString& userToken);

  std::shared_ptr<const SBOAuthManager> oauthManager_;
  const QString appToken_;
  // Shared with the signals of requests, which read it when subscribed.
  const std::shared_ptr<AccessToken> accessToken_ = std::make_shared<AccessToken>();
};
