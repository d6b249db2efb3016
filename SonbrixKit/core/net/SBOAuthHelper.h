#pragma once

#include "SonbrixKit/core/net/SBEndpoint.h"
#include "SonbrixKit/core/net/SBOAuthConfiguration.h"

#include <QMultiMap>
#include <QUrl>
#include <QVariant>

#include <memory>

// The parts of an OAuth 1.0a HMAC-SHA1 signature (RFC 5849) of a request record:
// its query parameters and the "oauth_" entries, the signature over them, and the
// Authorization header that carries them. The JSON body is not signed.
class SBOAuthHelper {
 public:
  using Parameters = QMultiMap<QString, QVariant>;

  explicit SBOAuthHelper(std::shared_ptr<const SBOAuthConfiguration> configuration);

  const std::shared_ptr<const SBOAuthConfiguration>& configuration() const { return configuration_; }

  // The record's query parameters as texts, then "oauth_consumer_key",
  // "oauth_nonce", "oauth_signature_method", "oauth_timestamp", "oauth_version" and,
  // with a user token, "oauth_token".
  Parameters collectParameters(const SBEndpoint& endpoint, const QString& nonce, const QString& timestamp) const;
  // The Base64 HMAC-SHA1 signature of the request, keyed with the consumer secret and `tokenSecret`.
  QString createSignature(const QString& method, const QUrl& url, const Parameters& parameters,
                          const QString& tokenSecret = {}) const;
  // "OAuth " and the escaped "oauth_" entries with the signature, sorted, each as key="value".
  static QString createAuthorizationHeader(const Parameters& parameters, const QString& signature);
  // A query value as signed text: booleans as true or false, numbers in decimal,
  // arrays as "[a,b]", dictionaries as "{k=v&k2=v2}" with escaped, sorted entries.
  static QString encodeObject(const QVariant& value);

 private:
  std::shared_ptr<const SBOAuthConfiguration> configuration_;
};
