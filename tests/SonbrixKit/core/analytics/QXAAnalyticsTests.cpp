#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/analytics/QXAUtil.h"
#include "SonbrixKit/core/foundation/SBLogger.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/SonbrixKit/core/foundation/RecordingLogDelegate.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <mutex>

#include <gtest/gtest.h>

namespace {

using platform::foundation::UserDefaults;

struct RecordingAnalyticsDelegate : SBAnalyticsDelegate {
  void didTrackEvent(const QString& event, const std::optional<QVariantMap>& properties) override {
    std::lock_guard lock(mutex);
    calls.append(event + (properties ? " " + properties->value("n").toString() : " (none)"));
    offMainThread = offMainThread && QThread::currentThread() != QCoreApplication::instance()->thread();
  }
  void didIdentifyUserWithID(const QString& userId) override {
    std::lock_guard lock(mutex);
    calls.append(userId.isNull() ? "identify (none)" : "identify " + userId);
  }
  QStringList recorded() {
    std::lock_guard lock(mutex);
    return calls;
  }
  std::mutex mutex;
  QStringList calls;
  bool offMainThread = true;
};

class QXAAnalyticsTest : public testsupport::TemporaryHomeTest {};

TEST_F(QXAAnalyticsTest, BeforeConfigurationEventsAreDroppedWithAnErrorLine) {
  auto log = std::make_shared<RecordingLogDelegate>();
  SBLogger::sharedInstance().setDelegate(log);

  QXAAnalytics::trackEvent("[SB]Liked post");

  SBLogger::sharedInstance().setDelegate(nullptr);
  ASSERT_EQ(log->lines.size(), 1);
  EXPECT_TRUE(log->lines.first().startsWith("ERROR [SB]: Call sharedInstanceWithToken first [QXAAnalytics.cpp:"));
  EXPECT_FALSE(UserDefaults::standard().objectForKey(QXAAnalytics::lastTimeActionTakenKey).isValid());
  EXPECT_EQ(&QXAAnalytics::configureHostTrack(), &QXAAnalytics::configureHostTrack());
}

TEST_F(QXAAnalyticsTest, EventsReachTheDelegateOffTheMainThreadInCallOrder) {
  auto delegate = std::make_shared<RecordingAnalyticsDelegate>();
  QXAAnalytics::configureHostTrack().setDelegate(delegate);
  QStringList expected;
  for (int i = 0; i < 20; ++i) {
    QXAAnalytics::trackEvent("event", QVariantMap{{"n", i}});
    expected.append("event " + QString::number(i));
  }
  QXAAnalytics::trackEvent("bare");
  QXAAnalytics::identify("user-1");
  QXAAnalytics::identify(QString());
  expected << "bare (none)"
           << "identify user-1"
           << "identify (none)";

  ASSERT_TRUE(testsupport::runLoopUntil([&] { return delegate->recorded().size() == expected.size(); }));
  EXPECT_EQ(delegate->recorded(), expected);
  EXPECT_TRUE(delegate->offMainThread);
  const QDateTime stamped = UserDefaults::standard().objectForKey(QXAAnalytics::lastTimeActionTakenKey).toDateTime();
  EXPECT_LE(qAbs(stamped.secsTo(QDateTime::currentDateTimeUtc())), 60);
}

TEST(QXAUtilTest, UtcMillisecondsAreTrueUtcWhateverTheTimeZone) {
  const QDateTime instant = QDateTime::fromMSecsSinceEpoch(1'700'000'000'250, Qt::UTC);
  QXAUtil util(QTimeZone(3600), [instant] { return instant; });

  EXPECT_EQ(util.timeSinceEpochInMillisUTC(), 1'700'000'000'000);
  EXPECT_EQ(util.timeSinceEpochInMillisForCurrentTimeZone(), 1'700'000'000'250.0);
  EXPECT_EQ(util.timeZoneOffestInMinutes(), 60);
}

TEST(QXAUtilTest, VersionAndModelTexts) {
  EXPECT_EQ(QXAUtil::versionBuild("2.1", "2.1"), "v2.1");
  EXPECT_EQ(QXAUtil::versionBuild("2.1", "417"), "v2.1(417)");
  EXPECT_EQ(QXAUtil::model("iPhone6,2"), "iPhone 5s(GSM+CDMA)");
  EXPECT_EQ(QXAUtil::model("Standard PC"), "Standard PC");
}

}  // namespace
