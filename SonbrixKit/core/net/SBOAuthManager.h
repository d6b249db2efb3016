#pragma once

#include "SonbrixKit/core/net/SBEndpoint.h"
#include "SonbrixKit/core/net/SBOAuthHelper.h"

#include <QUrl>

#include <memory>

// Signs request records with OAuth 1.0a HMAC-SHA1: a fresh random nonce and the
// current time in seconds for each signature, so a signed request cannot be replayed.
class SBOAuthManager {
 public:
  explicit SBOAuthManager(std::shared_ptr<const SBOAuthHelper> helper) : helper_(std::move(helper)) {}

  const std::shared_ptr<const SBOAuthHelper>& helper() const { return helper_; }

  // A signed copy of `endpoint` (its "Authorization" header replaced), sent to `url`,
  // which has no query. The copy has no cache information.
  std::shared_ptr<SBEndpoint> convertToOAuth(const SBEndpoint& endpoint, const QUrl& url) const;

 private:
  std::shared_ptr<const SBOAuthHelper> helper_;
};
