/*
 * Exercises the provider end to end against a local server. The fixture serves one post and wires
 * a provider from an OAuth configuration, an HTTP client and a cache; each request test subscribes
 * through run() and only then reads what the server or the recording cache saw. Together the tests
 * fix how URL, headers and body are built, when a cached result replaces a request, and how a
 * signed request differs from a plain one.
 */
#include "SonbrixKit/core/foundation/SBCache.h"
#include "SonbrixKit/core/net/SBMapper.h"
#include "SonbrixKit/core/net/SBSonbrixProvider.h"
#include "SonbrixKit/core/net/SBSonbrixRequest.h"
#include "platform/foundation/Localization.h"
#include "tests/SonbrixKit/core/net/ServiceStandIn.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QThread>
#include <QUrlQuery>

#include <atomic>
#include <mutex>

#include <gtest/gtest.h>

using platform::foundation::Localization::setPreferredLanguages;

namespace {

// The cache layers as the provider sees them, kept in a map; records what was asked.
// Read by the test only once the request it stored for has ended.
class RecordingCache : public SBRequestCache {
 public:
  // Both layers share one map, so the prefix keeps them apart: the key "posts" becomes
  // "memory/posts" here and "day/posts" in the other layer.
  QVariant fetchInMemoryForKey(const QString& key) const override { return fetched(QStringLiteral("memory/") + key); }
  void cacheInMemory(const QVariant& value, const QString& key) override {
    std::lock_guard lock(mutex);
    stored[QStringLiteral("memory/") + key] = value;
  }
  // The age limit is ignored, so a planted value never expires during a test.
  QVariant fetchInsecureModelForKeyExpiresAfter(const QString& key, unsigned) override {
    return fetched(QStringLiteral("day/") + key);
  }
  void cacheInsecure(const QVariant& value, const QString& key) override {
    std::lock_guard lock(mutex);
    stored[QStringLiteral("day/") + key] = value;
  }

  // Mutable because lookups are const yet take the lock and record the key.
  mutable std::mutex mutex;
  QVariantMap stored;
  mutable QStringList asked;

 private:
  // The key is noted on a miss too, so an empty list proves that no layer was consulted at all. A
  // miss returns an invalid QVariant.
  QVariant fetched(const QString& key) const {
    std::lock_guard lock(mutex);
    asked << key;
    return stored.value(key);
  }
};

// Turns an OAuth header into decoded entries: oauth_token="a%2Fb" becomes oauth_token with the
// value a/b. The leading scheme word is skipped because no equals sign follows it, and a repeated
// name keeps its last value.
QMap<QString, QString> oauthEntries(const QByteArray& header) {
  QMap<QString, QString> entries;
  const QRegularExpression entry(R"re(([a-z_]+)="([^"]*)")re");
  for (auto it = entry.globalMatch(QString::fromLatin1(header)); it.hasNext();) {
    const auto match = it.next();
    entries.insert(match.captured(1), QUrl::fromPercentEncoding(match.captured(2).toLatin1()));
  }
  return entries;
}

// Maps an answer to the "id" it holds.
std::shared_ptr<const SBMapper> idOfThePost() {
  // An answer that is not an object becomes an empty map, so the mapper then yields an invalid
  // value instead of failing.
  return SBMapper::mapWith(
      [](const QVariant& json) { return platform::reactive::Signal::value(json.toMap().value("id")); });
}

class SBProviderTest : public sonbrixtest::ServiceStandInTest {
 protected:
  SBProviderTest() {
    server.serve("/api/posts", {200, R"({"id":"p1"})"});
    setPreferredLanguages({"en"});
  }
  // The language list is set outside the fixture, so it is emptied here to keep one test's
  // languages out of the next.
  ~SBProviderTest() override { setPreferredLanguages({}); }

  // Each call replaces the configuration member with the object the OAuth helper holds, so a test
  // can still change the token after the provider is built. The cache travels as a raw pointer,
  // and its owner has to keep it alive while the provider is in use.
  std::shared_ptr<SBSonbrixProvider> provider(const QString& consumerSecret = {}, SBRequestCache* cache = nullptr) {
    configuration = std::make_shared<SBOAuthConfiguration>("client-token", consumerSecret);
    auto manager = std::make_shared<SBOAuthManager>(std::make_shared<SBOAuthHelper>(configuration));
    return std::make_shared<SBSonbrixProvider>(server.url("/api").toString(),
                                               std::make_shared<SBHTTPClient>(server.url("/")), manager,
                                               cache ? cache : this->cache.get());
  }

  static std::shared_ptr<SBSonbrixRequest> postsRequest() {
    auto request = std::make_shared<SBSonbrixRequest>();
    request->setPath("posts");
    request->setAcceptType("post");
    request->setParameters({{"q", "a&b=c"}, {"ids", QVariantList{1, 2}}});
    return request;
  }

  std::shared_ptr<RecordingCache> cache = std::make_shared<RecordingCache>();
  std::shared_ptr<SBOAuthConfiguration> configuration;
};

}  // namespace

// The weight drops by 0.1 per position, so the sixth language gets 1 - 5 * 0.1 = 0.5 and the
// seventh and eighth are dropped. An empty list falls back to English.
TEST(SBSonbrixProviderLanguageTest, AtMostSixLanguagesWithQFallingFromOneToAHalf) {
  const struct {
    QStringList languages;
    const char* header;
  } cases[] = {
      {{}, "en;q=1"},
      {{"de"}, "de;q=1"},
      {{"de", "fr", "en"}, "de;q=1, fr;q=0.9, en;q=0.8"},
      {{"a", "b", "c", "d", "e", "f", "g", "h"}, "a;q=1, b;q=0.9, c;q=0.8, d;q=0.7, e;q=0.6, f;q=0.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(SBSonbrixProvider::acceptLanguage(c.languages), c.header) << c.header;
}

TEST_F(SBProviderTest, TheURLJoinsBaseAndPathAndCarriesTheEscapedQuery) {
  // The qualifier is needed because the new variable already hides the method of the same name
  // inside its own initializer.
  const auto provider = this->provider();
  const struct {
    const char* path;
    // A leading slash makes no difference, and an empty path leaves no slash behind the base.
    const char* url;
  } cases[] = {{"/posts", "/api/posts"}, {"posts", "/api/posts"}, {"", "/api"}};
  for (const auto& c : cases) {
    SBEndpoint endpoint;
    endpoint.setPath(c.path);
    EXPECT_EQ(provider->urlForRequest(endpoint), server.url(c.url)) << c.path;
  }
  run(provider->request(postsRequest()));
  // The map iterates by key, which puts ids before q. A list repeats its key with an escaped []
  // for each element, and the & and = inside the value are escaped so they cannot split it.
  EXPECT_EQ(server.requests().last().target, "/api/posts?ids%5B%5D=1&ids%5B%5D=2&q=a%26b%3Dc");
}

TEST_F(SBProviderTest, HeadersCarryTheClientTokenAndTheUserTokenOnlyWhileSignedIn) {
  const auto provider = this->provider();
  setPreferredLanguages({"de", "fr", "it", "es", "pt", "nl", "sv", "da"});
  const auto request = postsRequest();
  // Planted on the request to show that the provider's own state decides: the header must be
  // dropped while no token is set and replaced while one is. The same object is sent three times,
  // so a change made to it would leak into the next round.
  request->setHeader("X-Sonbrix-Token", "left over from another user");

  run(provider->request(request));
  provider->setAccessToken("user-token");
  run(provider->request(request));
  provider->setAccessToken({});
  run(provider->request(request));

  const auto requests = server.requests();
  // Stops here on a different count, because the requests are indexed below: 0 before the token is
  // set, 1 with it, 2 after it is cleared.
  ASSERT_EQ(requests.size(), 3);
  for (const auto& sent : requests) {
    EXPECT_EQ(sent.header("Authorization"), "x-token client-token");
    EXPECT_EQ(sent.header("Accept"), "application/vnd.pavrell.post+json; version=1.0; charset=UTF-8");
    EXPECT_EQ(sent.header("Accept-Language"), "de;q=1, fr;q=0.9, it;q=0.8, es;q=0.7, pt;q=0.6, nl;q=0.5");
    EXPECT_FALSE(sent.header("X-App-Platform-Version").isEmpty());
  }
  EXPECT_TRUE(requests[0].header("X-Sonbrix-Token").isNull());
  EXPECT_EQ(requests[1].header("X-Sonbrix-Token"), "user-token");
  EXPECT_TRUE(requests[2].header("X-Sonbrix-Token").isNull());
  EXPECT_EQ(request->headers().value("X-Sonbrix-Token"), "left over from another user")
      << "the caller's record is never written";
}

TEST_F(SBProviderTest, BodiesAreSentAsJSONOrRawAndAnEmptyDictionaryAsNone) {
  const auto provider = this->provider();
  // A dictionary that is present wins over the raw bytes even when it is empty, and then nothing
  // is sent. Only an absent one lets the raw bytes through, so presence and emptiness must stay
  // separate checks.
  const struct {
    std::optional<QVariantMap> json;
    QByteArray raw;
    QByteArray sent;
  } cases[] = {
      {QVariantMap{{"caption", "hi"}}, "ignored", R"({"caption":"hi"})"},
      {QVariantMap{}, "ignored", ""},
      {std::nullopt, "raw bytes", "raw bytes"},
  };
  for (const auto& c : cases) {
    auto request = postsRequest();
    request->setHTTPMethod("POST");
    request->setJson(c.json);
    request->setBody(c.raw);
    EXPECT_TRUE(run(provider->request(request)).completed());
    EXPECT_EQ(server.requests().last().method, "POST");
    EXPECT_EQ(server.requests().last().body, c.sent);
  }
}

TEST_F(SBProviderTest, CachedResultsAreAnsweredWithoutARequestAndNewResultsAreStored) {
  SBCache libraryCache(false);
  const auto provider = this->provider({}, &libraryCache);
  // Runs the in-memory layer and then the day-long one, which is chosen by 0. The cache time is
  // part of the key, giving "posts1" and "posts0", so neither round can be answered by the other's
  // entry.
  for (const unsigned cacheTime : {SBCacheInformation::inMemoryCacheTime, 0u}) {
    auto request = postsRequest();
    request->setCacheInformation(SBCacheInformation::withCacheKey(QStringLiteral("posts%1").arg(cacheTime), cacheTime));
    request->setMapper(idOfThePost());
    const int before = server.requestCount("/api/posts");
    EXPECT_EQ(run(provider->request(request)).values(), QVariantList{"p1"});
    // The count may rise by only one over both runs, so this second answer has to come from the
    // cache.
    EXPECT_EQ(run(provider->request(request)).values(), QVariantList{"p1"});
    EXPECT_EQ(server.requestCount("/api/posts"), before + 1) << cacheTime;
  }
  // What is stored is the mapped "p1", not the body it was taken from.
  EXPECT_EQ(libraryCache.fetchInMemoryForKey("posts1"), "p1");

  // The next launch reads the day-long result from the settings file.
  home.simulateRestart();
  // A new cache object cannot see the first one's memory, so a hit below must come from storage.
  SBCache nextLaunch(false);
  auto request = postsRequest();
  request->setCacheInformation(SBCacheInformation::withCacheKey("posts0", 0));
  request->setMapper(idOfThePost());
  const int before = server.requestCount("/api/posts");
  // The temporary provider lives until the whole expression ends, which is after run() has seen
  // the signal finish.
  EXPECT_EQ(run(this->provider({}, &nextLaunch)->request(request)).values(), QVariantList{"p1"});
  EXPECT_EQ(server.requestCount("/api/posts"), before);
}

TEST_F(SBProviderTest, AnAnswerIsParsedAndMappedOffTheMainThreadAndItsRecordDeliveredOnIt) {
  // Starts as true so that a mapper that is never called fails the test; atomic because the mapper
  // writes it from another thread.
  std::atomic<bool> mappedOnTheMainThread = true;
  auto request = postsRequest();
  request->setMapper(SBMapper::mapWith([&mappedOnTheMainThread](const QVariant& json) {
    mappedOnTheMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    return platform::reactive::Signal::value(json.toMap().value("id"));
  }));
  EXPECT_EQ(run(provider()->request(request)).values(), QVariantList{"p1"});
  EXPECT_FALSE(mappedOnTheMainThread);
  EXPECT_FALSE(deliveredOffMainThread);
}

TEST_F(SBProviderTest, ASignedRequestCarriesAVerifiableSignatureAndIsNeverCached) {
  const auto provider = this->provider("consumer-secret");
  provider->setAccessToken("user-token");
  // The token goes to both places: the provider sends it as X-Sonbrix-Token, and the configuration
  // supplies oauth_token and the signature.
  configuration->setToken("user-token");
  // Planted under the request's own key, so consulting the cache would deliver "stale". The
  // unchanged map afterwards also shows that the new answer was not stored.
  cache->stored.insert("day/posts", "stale");
  auto request = postsRequest();
  request->setCacheInformation(SBCacheInformation::withCacheKey("posts", 0));

  const auto recorder = run(provider->request(request));
  ASSERT_TRUE(recorder.completed());
  // No mapper is set, so the whole parsed body arrives and the id is read from it here.
  EXPECT_EQ(recorder.values().value(0).toMap().value("id"), "p1") << "not the cached value";
  EXPECT_TRUE(cache->asked.isEmpty());
  EXPECT_EQ(cache->stored, (QVariantMap{{"day/posts", "stale"}}));

  const auto sent = server.requests().last();
  ASSERT_TRUE(sent.header("Authorization").startsWith("OAuth "));
  const auto entries = oauthEntries(sent.header("Authorization"));
  EXPECT_EQ(entries.value("oauth_consumer_key"), "client-token");
  EXPECT_EQ(entries.value("oauth_token"), "user-token");
  EXPECT_EQ(sent.header("X-Sonbrix-Token"), "user-token");

  // The service's check: the same signature from what arrived.
  SBEndpoint received;
  received.setParameters(request->parameters());
  const SBOAuthHelper helper(configuration);
  // The nonce and timestamp come from the received header, since new ones would give another
  // signature. The query parameters enter through this list, and the URL signed below carries
  // none.
  const auto parameters =
      helper.collectParameters(received, entries.value("oauth_nonce"), entries.value("oauth_timestamp"));
  EXPECT_EQ(helper.createSignature("GET", server.url("/api/posts"), parameters), entries.value("oauth_signature"));
}
