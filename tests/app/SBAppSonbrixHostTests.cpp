/*
 * Drives the app's host services with analytics events, application state changes and a desktop
 * window, and checks what reaches the analytics client. The fixture installs those services over a
 * reset analytics object and an emptied record list, because both are shared across the process.
 * Results arrive by way of the run loop, so the tests wait for a record, a request or a flag
 * before judging it. The end of the quitting test reads the records without waiting, as its event
 * loop has already ended.
 */
#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/foundation/SBDevice.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "app/SBAppHostServices.h"
#include "app/SBAppSonbrixHost.h"
#include "platform/services/AdAttribution.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/render/WindowHost.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBVocalyneSettings.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestTlsIdentity.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

using platform::services::AnalyticsClient;
using platform::ui::Application;

// Matches are copied in the client's own order, so front() is the first of them and later events
// cannot change a result already taken. Records of another kind are passed over even when their
// name fits.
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
    // Emptied before install(), so that a record made while installing would still be seen by the
    // test.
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
  // Absence is checked only after the summary has come, which gives a wrongly forwarded event time
  // to show up. The tab event appears as the count 1 in the summary, while the liked post is both
  // forwarded by name and counted.
  EXPECT_TRUE(sentEvents("[SB]Tab Discover").empty());
  EXPECT_TRUE(sentEvents("[OAA]Batch sent").empty());
  const QVariantMap summary = sentEvents("SonbrodSession").front().properties;
  EXPECT_EQ(summary.value("tabDiscoverSelect").toULongLong(), 1u);
  EXPECT_EQ(summary.value("likedVideo").toULongLong(), 1u);
  EXPECT_TRUE(SBDevice::isBackgrounded());
  EXPECT_EQ(SBSettings::sharedInstance().sonbrixAppSchema(), "vocalynesb");
  EXPECT_EQ(SBSettings::sharedInstance().shareOnlyToCategory(), 8);
}

// Access to the music granted in the library: the analytics learn that nothing plays the
// catalogue here, and the popular songs as one text each.
TEST_F(SBAppSonbrixHostTest, AllowedMusicAccessDescribesWhatThePersonCanPlay) {
  SBSettings::sharedInstance().setMusicTopSongList(
      {QVariantMap{{"songTitle", "Hallelujah"}, {"songAlbum", "Grace"}, {"songArtist", "Jeff"}}});
  auto& analytics = SBAppAnalytics::sharedInstance();
  // Starting from true makes the false expected at the end a change brought about by the events,
  // not an initial value.
  analytics.setHasAppleMusic(true);
  QXAAnalytics::trackEvent(SBAppSonbrixHost::musicPermissionEvent, QVariantMap{{"Action Type", "DeniedAccess"}});
  QXAAnalytics::trackEvent(SBAppSonbrixHost::musicPermissionEvent, QVariantMap{{"Action Type", "AllowedAccess"}});
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !analytics.topSongArray().isEmpty(); }));
  // Title, album and artist follow in that order, with a marker before each: Hallelujah after
  // [SBSN], Grace after [SBCN], Jeff after [SBAN].
  EXPECT_EQ(analytics.topSongArray(), QStringList{"[SBSN] Hallelujah [SBCN] Grace [SBAN] Jeff"});
  EXPECT_FALSE(analytics.hasAppleMusic());
}

// Each activation asks for the install's ad attribution until an answer names one;
// without a token nothing is sent.
TEST_F(SBAppSonbrixHostTest, EachActivationAsksForTheAdAttributionUntilOneIsReported) {
  testsupport::TestTlsIdentity identity;
  identity.trustAuthority();
  testsupport::LocalHttpServer server(&identity);
  server.serveInTurn("/api/v1/", {{500, "busy"},
                                  {200, R"({"attribution":true,"orgId":40669820,"campaignId":542370539,)"
                                        R"("keywordId":"12323222","clickDate":"2026-04-08T17:17Z"})"}});
  auto& settings = SBVocalyneSettings::sharedSettings();
  settings.setAdAttributionURL(server.url("/api/v1/"));
  auto& attribution = platform::services::AdAttribution::shared();
  attribution.records().clear();
  // `asked` is the running total since the records were cleared, hence 1, 2, 3 in successive
  // calls. Going to Background first makes Active a real change of state even if the application
  // was active already.
  const auto activate = [&](size_t asked) {
    Application::shared().setApplicationState(Application::State::Background);
    Application::shared().setApplicationState(Application::State::Active);
    return testsupport::runLoopUntil([&] { return attribution.records().records().size() == asked; });
  };

  ASSERT_TRUE(activate(1));
  // A request that must not happen cannot be waited for, so the loop runs for a fixed time before
  // the count is read.
  testsupport::runLoopFor(0.2);
  EXPECT_EQ(server.requestCount("/api/v1/"), 0) << "no token, nothing sent";

  attribution.provideToken("token-1");
  ASSERT_TRUE(activate(2));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return server.requestCount("/api/v1/") == 1; }));
  const auto sent = server.requests().back();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.body, "token-1");
  EXPECT_EQ(sent.header("Content-Type"), "text/plain");
  // Gives the 500 answer time to be handled; without the pause the flag could be false merely
  // because no answer had come yet.
  testsupport::runLoopFor(0.2);
  EXPECT_FALSE(settings.didCheckAdAttribution()) << "a refused attempt waits for the next activation";

  ASSERT_TRUE(activate(3));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return settings.didCheckAdAttribution(); }));
  const auto reported = sentEvents("AppleSearchAdWithAdServicesAtrribute");
  ASSERT_EQ(reported.size(), 1u);
  // The whole map is compared, so the answer's clickDate must not be among the reported
  // properties.
  EXPECT_EQ(
      reported.front().properties,
      (QVariantMap{{"attribution", true}, {"orgId", 40669820}, {"campaignId", 542370539}, {"keywordId", "12323222"}}));

  Application::shared().setApplicationState(Application::State::Background);
  Application::shared().setApplicationState(Application::State::Active);
  testsupport::runLoopFor(0.2);
  EXPECT_EQ(server.requestCount("/api/v1/"), 2) << "reported once, asked no more";
  // The attribution object is shared, so the token is taken back for the tests that follow.
  attribution.provideToken({});
}

// The desktop window stands for the phone's screen: hiding it leaves the application
// as going home would, and quitting ends it. Each sends the session's summary, the
// one on quitting with no more turns of the loop to come.
TEST_F(SBAppSonbrixHostTest, HidingTheWindowOrQuittingSendsTheSessionSummary) {
  platform::ui::WindowHost window(std::make_shared<platform::ui::Window>());
  window.show();
  // `count` is the total of forwarded likes since the test began, across both sessions. A call
  // tracks a single event and waits for an exact match, so pass one more than the last time.
  const auto likeForwarded = [](size_t count) {
    QXAAnalytics::trackEvent("[SB]Liked post");
    return testsupport::runLoopUntil([count] { return sentEvents("[SB]Liked post").size() == count; });
  };

  ASSERT_TRUE(likeForwarded(1));
  window.hide();
  ASSERT_TRUE(testsupport::runLoopUntil([] { return !sentEvents("SonbrodSession").empty(); }));
  window.show();
  ASSERT_TRUE(likeForwarded(2));
  ASSERT_TRUE(likeForwarded(3));
  bool terminated = false;
  const auto observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      Application::willTerminateNotification, nullptr, nullptr, [&](const auto&) { terminated = true; });
  // quit() has no effect before exec() is running, so a zero timer queues it until the loop turns.
  QTimer::singleShot(0, [] { QCoreApplication::quit(); });
  QCoreApplication::exec();

  const auto summaries = sentEvents("SonbrodSession");
  ASSERT_EQ(summaries.size(), 2u);
  // Three likes were tracked in all, one before hiding and two after showing again. The second
  // summary says 2 and not 3: the count starts afresh once a summary has been sent.
  EXPECT_EQ(summaries[0].properties.value("likedVideo").toULongLong(), 1u);
  EXPECT_EQ(summaries[1].properties.value("likedVideo").toULongLong(), 2u);
  EXPECT_TRUE(terminated);
}

}  // namespace
