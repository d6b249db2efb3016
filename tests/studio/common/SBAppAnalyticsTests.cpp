/*
 * Drives the shared analytics object and reads back what the analytics client received. Each test
 * starts with the shared object reset and the client's records cleared, so the first analytics()
 * call in a test creates the object, and creation itself sends a set of user properties. From then
 * on the tests look either at the ordered list of records or at the client's latest user
 * properties and user id. Host services, settings and openable schemes are process-wide inputs
 * that a test sets before the call that reads them.
 */
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/controllers/Application.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBVocalyneSettings.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace {

using platform::services::AnalyticsClient;
using Kind = AnalyticsClient::RecordKind;

class AnalyticsTest : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override {
    SBAppAnalytics::resetSharedInstance();
    // Cleared after the reset, so the list starts empty even if the reset itself records
    // something.
    client().clearRecords();
  }
  void TearDown() override {
    SBAppAnalytics::resetSharedInstance();
    // Host services and openable schemes outlive a test, so a signed-in user or a scheme left here
    // would change what the next test sends.
    SBHostServices::install({});
    platform::ui::Application::shared().setOpenableSchemes({});
  }

  static AnalyticsClient& client() { return AnalyticsClient::sharedInstance(); }
  static SBAppAnalytics& analytics() { return SBAppAnalytics::sharedInstance(); }

  // Keeps sending order, so index 0 is the set sent at creation unless the test cleared the
  // records afterwards.
  static std::vector<QVariantMap> sentPropertySets() {
    std::vector<QVariantMap> sets;
    for (const auto& record : client().records()) {
      if (record.kind == Kind::UserProperties) sets.push_back(record.properties);
    }
    return sets;
  }
};

TEST_F(AnalyticsTest, LoadingConfiguresTheClientForHalfHourSessions) {
  SBAppAnalytics::loadAnalytics();
  ASSERT_TRUE(client().isConfigured());
  const auto records = client().records();
  // Exactly one record also shows that loading sends no user properties.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].kind, Kind::Configure);
  // Half an hour in milliseconds: 30 * 60 * 1000 = 1,800,000.
  EXPECT_EQ(records[0].properties.value("minTimeBetweenSessionsMillis"), qint64(1'800'000));
  EXPECT_EQ(records[0].properties.value("trackingSessionEvents"), true);
  EXPECT_EQ(records[0].properties.value("useAdvertisingIdForDeviceId"), true);
}

TEST_F(AnalyticsTest, CreationSendsTheCountsAndTheSignedInAccount) {
  // The counts and the host's user must be in place before the first analytics() call, because
  // creation reads and sends them.
  SBVocalyneSettings::sharedSettings().setStartProjectCount(3);
  SBVocalyneSettings::sharedSettings().setSharedProjectCount(2);
  SBHostServices::install({.signedInUser = [] { return QStringLiteral("user-42"); }});

  // Called only for its side effect of creating the shared object.
  analytics();

  const auto sets = sentPropertySets();
  ASSERT_EQ(sets.size(), 1u);
  // Compares the whole map, so an extra key fails too: a property nobody has set, such as
  // followersCount, must not appear.
  EXPECT_EQ(sets[0], (QVariantMap{{"projectsStarted", quint64(3)},
                                  {"projectsShared", quint64(2)},
                                  {"sonbrixViewCount", quint64(0)},
                                  {"hasSonbrixAccount", true},
                                  {"sonbrixID", "user-42"}}));
  EXPECT_EQ(client().userId(), "user-42");
}

TEST_F(AnalyticsTest, EveryChangeSendsTheWholeSetEvenWhenUnchanged) {
  analytics().setFollowersCount(5);
  analytics().setFollowersCount(5);
  analytics().setYouTubeName("tube");

  const auto sets = sentPropertySets();
  ASSERT_EQ(sets.size(), 4u);  // creation plus three changes
  // Sets 1 and 2 come from the two identical setFollowersCount(5) calls, so an unchanged value is
  // sent again and not skipped.
  EXPECT_EQ(sets[1], sets[2]);
  EXPECT_EQ(sets[2].value("followersCount"), quint64(5));
  EXPECT_TRUE(sets[2].contains("projectsStarted"));
  EXPECT_EQ(sets[3].value("youTubeName"), "tube");
  EXPECT_EQ(sets[3].value("followersCount"), quint64(5));
}

TEST_F(AnalyticsTest, SignOutStopsSendingTheOldAccount) {
  analytics().setSonbrixID("user-7");
  EXPECT_EQ(client().userId(), "user-7");
  EXPECT_EQ(client().userProperties().value("sonbrixID"), "user-7");

  // A null id means signed out: the account flag turns false, the id key disappears instead of
  // staying as an empty string, and the client's user id is cleared.
  analytics().setSonbrixID(QString());

  const QVariantMap sent = client().userProperties();
  EXPECT_EQ(sent.value("hasSonbrixAccount"), false);
  EXPECT_FALSE(sent.contains("sonbrixID"));
  EXPECT_TRUE(client().userId().isEmpty());
  EXPECT_TRUE(analytics().sonbrixID().isEmpty());
}

TEST_F(AnalyticsTest, AbsentPropertiesReadEmptyAndEmptyValuesRemoveThem) {
  // With nothing set, a count reads 0, a string reads null and a variant reads invalid.
  EXPECT_EQ(analytics().followersCount(), 0u);
  EXPECT_TRUE(analytics().youTubeName().isNull());
  EXPECT_FALSE(analytics().collaborationSetting().isValid());

  analytics().setCollaborationSetting(QStringLiteral("everyone"));
  analytics().setInstagramName("gram");
  EXPECT_EQ(client().userProperties().value("collaborationSetting"), "everyone");
  // An invalid variant or a null string removes the key from the next set sent.
  analytics().setCollaborationSetting(QVariant());
  analytics().setInstagramName(QString());
  EXPECT_FALSE(client().userProperties().contains("collaborationSetting"));
  EXPECT_FALSE(client().userProperties().contains("instagramName"));
}

TEST_F(AnalyticsTest, InstalledAppsAreCheckedByTheirSchemes) {
  analytics().checkAppsInstalled();
  // An app that is not installed is reported as false, not left out.
  EXPECT_EQ(client().userProperties().value("quadlume"), false);
  EXPECT_EQ(client().userProperties().value("cubrilo"), false);
  EXPECT_EQ(client().userProperties().value("tessily"), false);

  platform::ui::Application::shared().setOpenableSchemes({"cubrilo"});
  analytics().checkAppsInstalled();
  EXPECT_EQ(client().userProperties().value("quadlume"), false);
  EXPECT_EQ(client().userProperties().value("cubrilo"), true);
}

TEST_F(AnalyticsTest, EventsReachTheClientWithTheirProperties) {
  analytics();
  // Drops the set sent at creation, so the four calls below land at indexes 0 to 3.
  client().clearRecords();
  analytics().track("SBAudioStreamWriterFailed", {{"reason", "disk full"}});
  analytics().trackWithoutOAA("[SB]Liked post", {});
  analytics().trackWithProperties("Built", [] { return QVariantMap{{"n", 1}}; });
  analytics().setUserProperties([] { return QVariantMap{{"only", true}}; });

  const auto records = client().records();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].name, "SBAudioStreamWriterFailed");
  EXPECT_EQ(records[0].properties.value("reason"), "disk full");
  EXPECT_EQ(records[1].name, "[SB]Liked post");
  EXPECT_EQ(records[2].properties.value("n"), 1);
  EXPECT_EQ(records[3].kind, Kind::UserProperties);
  EXPECT_EQ(records[3].properties, (QVariantMap{{"only", true}}));
  // The block form replaces what was sent but not the kept set.
  analytics().setHasBio(true);
  // The setter sends the kept set again, which brings back projectsStarted although the block's
  // map held only "only".
  EXPECT_TRUE(client().userProperties().contains("projectsStarted"));
}

}  // namespace
