#include "SonbrixKit/core/analytics/QXAConfiguration.h"
#include "SonbrixKit/core/analytics/QXAEventStore.h"
#include "SonbrixKit/core/analytics/QXAIdentificationStore.h"
#include "SonbrixKit/core/analytics/SBAnalyticsEndpoint.h"
#include "SonbrixKit/core/analytics/SBAnalyticsProvider.h"
#include "SonbrixKit/core/analytics/SBAnalyticsRegistry.h"
#include "SonbrixKit/core/foundation/SBCache.h"
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/net/SBServiceConfiguration.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/SonbrixKit/core/net/ServiceStandIn.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using testsupport::LocalHttpServer;

class SBAnalyticsProviderTest : public sonbrixtest::ServiceStandInTest {
 protected:
  SBAnalyticsProvider provider(const SBAnalyticsCredentials& credentials = {"pipeline", "s3cr:et"}) {
    return SBAnalyticsProvider("analytics-token", server.url("/analytics").toString(), credentials,
                               std::make_shared<SBHTTPClient>(server.url("/")));
  }

  QJsonObject lastBody() const { return QJsonDocument::fromJson(server.requests().last().body).object(); }
};

}  // namespace

TEST_F(SBAnalyticsProviderTest, EventsAndLinkedIdsArePostedAsJsonUnderTheEncodedBasicAuthorisation) {
  server.serve("/analytics/userEvent/batch", R"({"success": true})");
  server.serve("/analytics/linkUserId/batch", R"({"success": true})");
  auto first = std::make_shared<QXAEvent>();
  first->actionType = "open";
  auto second = std::make_shared<QXAEvent>();
  second->actionType = "close";
  second->timeZoneOffsetMinutes = 60;

  const auto events = run(provider().request(SBAnalyticsEndpoint::uploadEvents({first, second})));

  EXPECT_TRUE(events.completed());
  EXPECT_TRUE(events.values().isEmpty());
  const LocalHttpServer::Request sent = server.requests().last();
  EXPECT_EQ(sent.method, "POST");
  // "pipeline:s3cr:et" in base64: the password keeps its colon.
  EXPECT_EQ(sent.header("Authorization"), "Basic cGlwZWxpbmU6czNjcjpldA==");
  EXPECT_EQ(sent.header("Accept"), "application/json");
  EXPECT_EQ(sent.header("Content-Type"), "application/json");
  EXPECT_EQ(lastBody(),
            QJsonObject::fromVariantMap(
                {{"userEvents", QVariantList{QVariantMap{{"actionType", "open"}},
                                             QVariantMap{{"actionType", "close"}, {"tzOffsetMinutes", 60}}}}}));

  const QVariantList links{QVariantMap{{"oldUserId", "A"}, {"newUserId", "B"}, {"appId", "analytics-token"}}};
  EXPECT_TRUE(run(provider().request(SBAnalyticsEndpoint::uploadLinkedUserIds(links))).completed());
  EXPECT_EQ(server.requests().last().path, "/analytics/linkUserId/batch");
  EXPECT_EQ(lastBody(), QJsonObject::fromVariantMap({{"linkUserIds", links}}));
}

TEST_F(SBAnalyticsProviderTest, TheAccountComesFromConfigurationAndWithoutOneNoAuthorisationIsSent) {
  server.serve("/analytics/userEvent/batch", R"({"success": true})");
  auto& settings = platform::foundation::UserDefaults::standard();
  run(provider(SBAnalyticsCredentials::fromConfiguration(SBServiceConfiguration::load(settings)))
          .request(SBAnalyticsEndpoint::uploadEvents({})));
  EXPECT_TRUE(server.requests().last().header("Authorization").isNull());

  settings.setObject("collector", "co.sonbrix.config.analyticsUser");
  settings.setObject("pa55", "co.sonbrix.config.analyticsPassword");
  run(provider(SBAnalyticsCredentials::fromConfiguration(SBServiceConfiguration::load(settings)))
          .request(SBAnalyticsEndpoint::uploadEvents({})));
  EXPECT_EQ(server.requests().last().header("Authorization"), "Basic Y29sbGVjdG9yOnBhNTU=");
}

TEST_F(SBAnalyticsProviderTest, ARefusedBatchFailsWithTheAnalyticsCodeAndTheServiceMessage) {
  const struct {
    const char* answer;
    const char* message;
  } cases[] = {
      {R"({"success": false, "errorMessage": "quota exceeded"})", "quota exceeded"},
      {R"({"errorMessage": "no flag"})", "no flag"},
  };
  for (const auto& c : cases) {
    server.serve("/analytics/userEvent/batch", QByteArray(c.answer));
    const auto events = run(provider().request(SBAnalyticsEndpoint::uploadEvents({})));
    ASSERT_TRUE(events.error()) << c.answer;
    EXPECT_EQ(events.error()->domain, "com.sonbrix.core.SBErrorDomain");
    EXPECT_EQ(events.error()->code, 12);
    EXPECT_EQ(events.error()->description(), c.message);
  }
}

TEST_F(SBAnalyticsProviderTest, TheConfigurationAnswerMapsWithItsExperimentsAndSessionTimeout) {
  server.serve("/analytics/config", R"({"callFrequencySeconds": 30, "maxLocalQueueSize": 500,
      "sessionBackgroundTimeoutSeconds": 120,
      "experiments": [{"name": "feed", "treatment": "b"}]})");

  const auto events = run(provider().request(SBAnalyticsEndpoint::config({{"appId", "analytics-token"}})));

  EXPECT_EQ(lastBody(), QJsonObject::fromVariantMap({{"appId", "analytics-token"}}));
  ASSERT_EQ(events.values().size(), 1);
  const auto configuration = events.values().first().value<std::shared_ptr<QXAConfiguration>>();
  ASSERT_TRUE(configuration);
  EXPECT_EQ(configuration->callFrequencySeconds, 30);
  EXPECT_EQ(configuration->maxLocalQueueSize, 500);
  EXPECT_EQ(configuration->sessionTimeout, 120);
  ASSERT_EQ(configuration->experiments.size(), 1);
  EXPECT_EQ(configuration->experiments.first()->treatment, "b");
}

TEST_F(SBAnalyticsProviderTest, TheRegistryBoundsItsQueueByTheCachedConfigurationElseTheDefaults) {
  SBCache cache(false);
  {
    const SBAnalyticsRegistry registry("analytics-token", server.url("/analytics").toString(), {}, cache);
    EXPECT_EQ(registry.configuration().configUpdateFrequencySeconds, 60);
    EXPECT_EQ(registry.configuration().maxBatchSizeWifi, 200);
    EXPECT_EQ(registry.configuration().sessionTimeout, 600);
    EXPECT_EQ(registry.eventStore().limit(), 10000u);
    registry.identicationStore().setNewUserId("A");
    registry.identicationStore().archive();
  }
  cache.cacheInsecure(QVariantMap{{"maxLocalQueueSize", 2}}, SBAnalyticsRegistry::configurationCacheKey);

  const SBAnalyticsRegistry registry("analytics-token", server.url("/analytics").toString(), {}, cache);

  EXPECT_EQ(registry.eventStore().limit(), 2u);
  EXPECT_EQ(registry.identicationStore().currentUserId(), "A");
  EXPECT_EQ(registry.provider().token(), "analytics-token");
}
