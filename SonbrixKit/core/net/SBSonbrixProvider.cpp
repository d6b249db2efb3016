/*
 * Prepares a request anew at each subscription: the record is copied, given its headers and handed
 * to the base class, unsigned with its own cache information or signed with none. The access token
 * sits in a holder shared with the signals, so a signal made before sign-in still sends the token
 * that is current when it is subscribed. A mutex guards that token against changes from other
 * threads.
 */
#include "SonbrixKit/core/net/SBSonbrixProvider.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/SystemInfo.h"

using platform::reactive::Signal;

// appToken_ is read through the member because the parameter has already been moved from, which
// requires oauthManager_ to stay declared before appToken_.
SBSonbrixProvider::SBSonbrixProvider(QString baseURL, std::shared_ptr<SBHTTPClient> client,
                                     std::shared_ptr<const SBOAuthManager> oauthManager, SBRequestCache* cache)
    : SBProvider(std::move(baseURL), std::move(client), std::move(cache)),
      oauthManager_(std::move(oauthManager)),
      appToken_(oauthManager_->helper()->configuration()->consumerKey()) {}

QString SBSonbrixProvider::accessToken() const {
  std::lock_guard lock(accessToken_->mutex);
  return accessToken_->value;
}

void SBSonbrixProvider::setAccessToken(const QString& token) {
  std::lock_guard lock(accessToken_->mutex);
  accessToken_->value = token;
}

// The record itself is never written: each subscription prepares a copy of its own.
Signal SBSonbrixProvider::request(std::shared_ptr<const SBEndpoint> endpoint) const {
  return Signal::defer(
      [context = context(), oauthManager = oauthManager_, appToken = appToken_, accessToken = accessToken_, endpoint] {
        const std::shared_ptr<SBEndpoint> prepared = endpoint->copy();
        {
          // The token is passed on by reference, so the lock has to cover the whole addHeaders
          // call.
          std::lock_guard lock(accessToken->mutex);
          addHeaders(*prepared, appToken, accessToken->value);
        }
        if (oauthManager->helper()->configuration()->consumerSecret().isEmpty()) {
          return perform(context, prepared, endpoint->cacheInformation());
        }
        const QUrl url = urlFor(context.baseURL, *prepared, false);
        return perform(context, oauthManager->convertToOAuth(*prepared, url), std::nullopt);
      });
}

void SBSonbrixProvider::addHeaders(SBEndpoint& endpoint, const QString& appToken, const QString& userToken) {
  const QString appVersion = platform::foundation::Bundle::main().shortVersionString();
  if (!appVersion.isEmpty()) endpoint.setHeader(QStringLiteral("X-App-Version"), appVersion);
  const QString platformVersion = platform::foundation::SystemInfo::systemVersion();
  if (!platformVersion.isEmpty()) endpoint.setHeader(QStringLiteral("X-App-Platform-Version"), platformVersion);
  endpoint.setHeader(QStringLiteral("Authorization"), QStringLiteral("x-token %1").arg(appToken));
  const QString userTokenHeader = QString::fromLatin1(SBHTTPClient::userTokenHeader);
  // Removing the header drops a token the copied record may already carry, so none goes out once
  // the user has signed out.
  if (userToken.isEmpty()) {
    endpoint.removeHeader(userTokenHeader);
  } else {
    endpoint.setHeader(userTokenHeader, userToken);
  }
  endpoint.setHeader(QStringLiteral("Accept-Language"),
                     acceptLanguage(platform::foundation::Localization::preferredLanguages()));
}

QString SBSonbrixProvider::acceptLanguage(const QStringList& preferredLanguages) {
  const QStringList languages = preferredLanguages.isEmpty() ? QStringList{QStringLiteral("en")} : preferredLanguages;
  QStringList entries;
  for (qsizetype i = 0; i < languages.size(); ++i) {
    // The first language gets 1 and the sixth 1 - 0.1 * 5 = 0.5, which ends the loop after its
    // entry is added. Printing one significant digit hides float rounding.
    const float q = 1.0f - 0.1f * float(i);
    entries << QStringLiteral("%1;q=%2").arg(languages[i]).arg(double(q), 0, 'g', 1);
    if (q <= 0.5f) break;
  }
  return entries.join(QStringLiteral(", "));
}
