/*
 * Builds the parts of an OAuth 1.0a signature and leaves the hashing to QOAuth1Signature. The
 * order is fixed: collectParameters gathers the query values and protocol entries, createSignature
 * signs them, and createAuthorizationHeader writes out the protocol entries with the signature.
 * The last two steps must get the same parameters, or the header would name a nonce or time other
 * than the signed one.
 */
#include "SonbrixKit/core/net/SBOAuthHelper.h"

#include "SonbrixKit/core/foundation/SBDictionary.h"
#include "SonbrixKit/core/foundation/SBString.h"

#include <QOAuth1Signature>

namespace {

const QString oauthPrefix = QStringLiteral("oauth_");

QString oauthEscaped(const QString& text) { return SBString::stringByAddingRFC3986PercentEscapes(text); }

QOAuth1Signature::HttpRequestMethod signatureMethod(const QString& method) {
  static const QMap<QString, QOAuth1Signature::HttpRequestMethod> known{
      {QStringLiteral("GET"), QOAuth1Signature::HttpRequestMethod::Get},
      {QStringLiteral("POST"), QOAuth1Signature::HttpRequestMethod::Post},
      {QStringLiteral("PUT"), QOAuth1Signature::HttpRequestMethod::Put},
      {QStringLiteral("DELETE"), QOAuth1Signature::HttpRequestMethod::Delete},
      {QStringLiteral("HEAD"), QOAuth1Signature::HttpRequestMethod::Head},
  };
  // A method outside the table, such as PATCH, becomes Custom, and its name then comes from the
  // custom method string set in createSignature.
  return known.value(method.toUpper(), QOAuth1Signature::HttpRequestMethod::Custom);
}

}  // namespace

SBOAuthHelper::SBOAuthHelper(std::shared_ptr<const SBOAuthConfiguration> configuration)
    : configuration_(std::move(configuration)) {}

SBOAuthHelper::Parameters SBOAuthHelper::collectParameters(const SBEndpoint& endpoint, const QString& nonce,
                                                           const QString& timestamp) const {
  Parameters parameters;
  // Values become text before signing, so a list is signed as "[1,2]" and not in a form left to
  // QVariant.
  for (auto it = endpoint.parameters().begin(); it != endpoint.parameters().end(); ++it) {
    parameters.insert(it.key(), encodeObject(it.value()));
  }
  parameters.insert(QStringLiteral("oauth_consumer_key"), configuration_->consumerKey());
  parameters.insert(QStringLiteral("oauth_nonce"), nonce);
  parameters.insert(QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1"));
  parameters.insert(QStringLiteral("oauth_timestamp"), timestamp);
  parameters.insert(QStringLiteral("oauth_version"), QStringLiteral("1.0"));
  // Read once into a local: the token can change at sign-out, and the value tested must be the
  // value inserted.
  const QString token = configuration_->token();
  if (!token.isEmpty()) parameters.insert(QStringLiteral("oauth_token"), token);
  return parameters;
}

QString SBOAuthHelper::createSignature(const QString& method, const QUrl& url, const Parameters& parameters,
                                       const QString& tokenSecret) const {
  // The query's parameters already come in through `parameters`, so the URL goes in without them.
  QOAuth1Signature signature(url.adjusted(QUrl::RemoveQuery), configuration_->consumerSecret(), tokenSecret,
                             signatureMethod(method), parameters);
  signature.setCustomMethodString(method.toUpper().toUtf8());
  return QString::fromLatin1(signature.hmacSha1().toBase64());
}

QString SBOAuthHelper::createAuthorizationHeader(const Parameters& parameters, const QString& signature) {
  // The map sorts by key, which puts "oauth_signature" after "oauth_nonce" and before
  // "oauth_signature_method". The signature is Base64, so its "+", "/" and "=" need the escaping.
  QMap<QString, QString> entries{{oauthEscaped(QStringLiteral("oauth_signature")), oauthEscaped(signature)}};
  for (auto it = parameters.begin(); it != parameters.end(); ++it) {
    // Chosen by prefix alone: the other query parameters are signed but do not appear in the
    // header.
    if (it.key().startsWith(oauthPrefix)) entries.insert(oauthEscaped(it.key()), oauthEscaped(it.value().toString()));
  }
  QStringList items;
  for (auto it = entries.begin(); it != entries.end(); ++it)
    items << QStringLiteral("%1=\"%2\"").arg(it.key(), it.value());
  return QStringLiteral("OAuth ") + items.join(QStringLiteral(", "));
}

// Recursive, with one round of escaping for each enclosing dictionary. {"b": [1,2], "a": "x y"}
// gives "{a=x%20y&b=%5B1%2C2%5D}": the list first becomes "[1,2]" and is then escaped as a
// dictionary value. Elements of a list are joined unescaped.
QString SBOAuthHelper::encodeObject(const QVariant& value) {
  if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
    QStringList elements;
    for (const QVariant& element : value.toList()) elements << encodeObject(element);
    return QLatin1Char('[') + elements.join(',') + QLatin1Char(']');
  }
  if (value.typeId() == QMetaType::QVariantMap) {
    // Sorted again by the escaped keys, because escaping can change the order: "é" sorts after
    // "a", but its escaped form "%C3%A9" sorts before it.
    QMap<QString, QString> entries;
    const QVariantMap map = value.toMap();
    for (auto it = map.begin(); it != map.end(); ++it)
      entries.insert(oauthEscaped(it.key()), oauthEscaped(encodeObject(it.value())));
    QStringList items;
    for (auto it = entries.begin(); it != entries.end(); ++it) items << it.key() + QLatin1Char('=') + it.value();
    return QLatin1Char('{') + items.join('&') + QLatin1Char('}');
  }
  return SBDictionary::textOf(value);
}
