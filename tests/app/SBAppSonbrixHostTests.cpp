#include "SonbrixKit/core/QXAAnalytics.h"
#include "SonbrixKit/core/SBDevice.h"
#include "SonbrixKit/core/SBSettings.h"
#include "app/SBAppHostServices.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/controllers/Application.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBHostServices.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace {

using platform::services::AnalyticsClient;
using platform::ui::Application;

std::vector<AnalyticsClient::Record> sentEvents(const QString& name) {
  std::vector<AnalyticsClient::Record> events;
  for (const auto& record : AnalyticsClient::sharedInstance().records()) {
    if (record.kind == AnalyticsClient::RecordKind::Event && record.name == name) events.push_back(record);
  }
  return events;
}

class SBAppSonbrixHostTest : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override {
    SBAppAnalytics::resetSharedInstance();
    AnalyticsClient::sharedInstance().clearRecords();
    SBAppHostServices::install();
  }
  void TearDown() override {
    SBHostServices::install({});
    Application::resetShared();
    SBAppAnalytics::resetSharedInstance();
  }
};

TEST_F(SBAppSonbrixHostTest, LibraryEventsAreForwardedOrCountedIntoTheSessionSummaryOnBackground) {
  QXAAnalytics::trackEvent("[SB]Tab Discover");
  QXAAnalytics::trackEvent("[OAA]Batch sent");
  QXAAnalytics::trackEvent("[SB]Liked post", QVariantMap{{"postId", "p1"}});
  ASSERT_TRUE(testsupport::runLoopUntil([] { return !sentEvents("[SB]Liked post").empty(); }));

  Application::shared().setApplicationState(Application::State::Background);
  ASSERT_TRUE(testsupport::runLoopUntil([] { return !sentEvents("SonbrodSession").empty(); }));

  EXPECT_EQ(sentEvents("[SB]Liked post").front().properties.value("postId"), "p1");
  EXPECT_TRUE(sentEvents("[SB]Tab Discover").empty());
  EXPECT_TRUE(sentEvents("[OAA]Batch sent").empty());
  const QVariantMap summary = sentEvents("SonbrodSession").front().properties;
  EXPECT_EQ(summary.value("tabDiscoverSelect").toULongLong(), 1u);
  EXPECT_EQ(summary.value("likedVideo").toULongLong(), 1u);
  EXPECT_TRUE(SBDevice::isBackgrounded());
  EXPECT_EQ(SBSettings::sharedInstance().sonbrixAppSchema(), "vocalynesb");
  EXPECT_EQ(SBSettings::sharedInstance().shareOnlyToCategory(), 8);
}

}  // namespace
