/*
 * Checks OAuth 1.0a signing at two levels. The helper is given a fixed nonce and timestamp, so its
 * signature and header can be compared with exact text. The manager picks its own for each
 * request, so there the tests look at freshness, time bounds and what the signed copy keeps or
 * drops. A small parser splits the authorization header into its entries for both.
 */
#include "SonbrixKit/core/net/SBOAuthHelper.h"
#include "SonbrixKit/core/net/SBOAuthManager.h"

#include <QDateTime>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

std::shared_ptr<SBOAuthHelper> helperWith(const QString& key, const QString& secret, const QString& token) {
  auto configuration = std::make_shared<SBOAuthConfiguration>(key, secret);
  configuration->setToken(token);
  return std::make_shared<SBOAuthHelper>(configuration);
}

// The entries of an "OAuth k="v", ..." header.
QMap<QString, QString> headerEntries(const QString& header) {
  QMap<QString, QString> entries;
  // Takes lower-case names and whatever stands between the quotes. Values stay percent-encoded,
  // and a repeated name would keep its last value.
  const QRegularExpression entry(R"re(([a-z_]+)="([^"]*)")re");
  for (auto it = entry.globalMatch(header); it.hasNext();) {
    const auto match = it.next();
    entries.insert(match.captured(1), match.captured(2));
  }
  return entries;
}

}  // namespace

// The signed-request example of the well-known OAuth 1.0a guide (a status update).
TEST(SBOAuthHelperTest, ThePublishedExampleSignatureIsReproduced) {
  const auto helper = helperWith("xvz1evFS4wEEPTGEFPHBog", "kAcSOqF21Fu85e7zjz7ZN2U4ZRhfV3WpwPAoE3Z7kBw",
                                 "379629081-TrCcUDmFiGpMDrEGElAFRpVFFO2IwXVlP3tqZFKd");
  SBEndpoint update;
  update.setHTTPMethod("POST");
  // The boolean and the punctuation matter: the signature only matches if true is signed as a word
  // and the spaces, comma, plus and exclamation mark are percent-encoded.
  update.setParameters({{"include_entities", true}, {"status", "Hello Ladies + Gentlemen, a signed OAuth request!"}});
  const auto parameters = helper->collectParameters(update, "kYjzVBB8Y0ZFabxSWbWovY3uYSQ2pTgmZeNu2VS4cg", "1318622958");
  const QString signature = helper->createSignature("POST", QUrl("https://api.twitter.com/1.1/statuses/update.json"),
                                                    parameters, "LswwdoUaIvS8ltyTt5jkRh4J50vUPVVHtR2YPi5kE");
  EXPECT_EQ(signature, "hCtSmYh+iHYCEqBWrE7C7hYmtUk=");

  const auto entries = headerEntries(SBOAuthHelper::createAuthorizationHeader(parameters, signature));
  // Inside the header the signature is encoded once more, so + becomes %2B and = becomes %3D.
  EXPECT_EQ(entries.value("oauth_signature"), "hCtSmYh%2BiHYCEqBWrE7C7hYmtUk%3D");
  EXPECT_EQ(entries.value("oauth_token"), "379629081-TrCcUDmFiGpMDrEGElAFRpVFFO2IwXVlP3tqZFKd");
  EXPECT_FALSE(entries.contains("status")) << "only oauth_ entries travel in the header";
}

TEST(SBOAuthHelperTest, QueryValuesAreSignedAsText) {
  // List items are joined by commas without a space and keep their own spaces. Map entries come in
  // key order, so a precedes b, and the & inside a value becomes %26 to keep it apart from the &
  // between entries.
  const struct {
    QVariant value;
    const char* text;
  } cases[] = {
      {true, "true"},
      {12, "12"},
      {QVariantList{1, "a b"}, "[1,a b]"},
      {QVariantMap{{"b", 2}, {"a", "x&y"}}, "{a=x%26y&b=2}"},
      {"plain", "plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(SBOAuthHelper::encodeObject(c.value), c.text) << c.text;
}

TEST(SBOAuthManagerTest, EachSignatureHasAFreshNonceAndATimestampInSeconds) {
  const SBOAuthManager manager(helperWith("client", "secret", {}));
  SBEndpoint request;
  request.setParameters({{"q", "a&b"}});
  // Set only so that the check below can show that the signed copy has no cache information.
  request.setCacheInformation(SBCacheInformation::withCacheKey("feed", 0));
  const QUrl url("https://api.example.test/v1/feed");

  // Both signatures are made between these two clock readings, so the timestamp must lie within
  // them. The limits are inclusive because whole seconds can be equal.
  const qint64 before = QDateTime::currentSecsSinceEpoch();
  const auto first = headerEntries(manager.convertToOAuth(request, url)->headers().value("Authorization"));
  const auto second = manager.convertToOAuth(request, url);
  const auto secondEntries = headerEntries(second->headers().value("Authorization"));
  const qint64 after = QDateTime::currentSecsSinceEpoch();

  EXPECT_GE(first.value("oauth_nonce").size(), 16);
  // The same request is signed twice, so a nonce derived from its content alone would repeat and
  // fail here.
  EXPECT_NE(first.value("oauth_nonce"), secondEntries.value("oauth_nonce"));
  const qint64 timestamp = first.value("oauth_timestamp").toLongLong();
  EXPECT_GE(timestamp, before);
  EXPECT_LE(timestamp, after);
  EXPECT_EQ(first.value("oauth_consumer_key"), "client");
  EXPECT_FALSE(first.contains("oauth_token")) << "no user token, no oauth_token";
  EXPECT_FALSE(second->cacheInformation());
  EXPECT_FALSE(request.headers().contains("Authorization")) << "the record itself stays unsigned";
}
