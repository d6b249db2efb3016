#include "SonbrixKit/core/analytics/QXAEvent.h"
#include "SonbrixKit/core/analytics/QXAEventFactory.h"
#include "SonbrixKit/core/analytics/QXAUtil.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace {

class QXAEventTest : public testsupport::TemporaryHomeTest {
 protected:
  // At UTC+1 on 2026-12-15 12:00:00.250 UTC.
  QXAUtil util{QTimeZone(3600), [] { return QDateTime(QDate(2026, 12, 15), QTime(12, 0, 0, 250), Qt::UTC); }};
};

}  // namespace

TEST_F(QXAEventTest, TheJsonFormHoldsOnlyPresentFieldsAndPropertiesWinOverStandardKeys) {
  QXAEvent event;
  event.actionType = "[SB]Liked post";
  event.os = "Linux";
  event.deviceNew = false;
  const struct {
    const char* name;
    qint64 offset;
    QVariantMap properties;
    QVariantMap expected;
  } cases[] = {
      {"no offset", 0, {}, {{"actionType", "[SB]Liked post"}, {"os", "Linux"}, {"deviceNew", false}}},
      {"an offset",
       -300,
       {},
       {{"actionType", "[SB]Liked post"}, {"os", "Linux"}, {"deviceNew", false}, {"tzOffsetMinutes", -300}}},
      {"a property named os",
       0,
       {{"os", "other"}, {"postId", "p1"}},
       {{"actionType", "[SB]Liked post"}, {"os", "other"}, {"deviceNew", false}, {"postId", "p1"}}},
  };
  for (const auto& c : cases) {
    event.timeZoneOffsetMinutes = c.offset;
    event.properties = c.properties;
    EXPECT_EQ(event.toJSON(), c.expected) << c.name;
  }
}

TEST_F(QXAEventTest, OnlyTheFirstEventOfAnInstallationIsFromANewDeviceAlsoAfterARestart) {
  QXAEventFactory factory(util, "analytics-token");
  const auto first = factory.createEventFromAction("open", {{"n", 1}}, "u1", "s1");
  const auto second = factory.createEventFromAction("open", {}, "u1", "s1");
  home.simulateRestart();
  QXAEventFactory restarted(util, "analytics-token");
  const auto third = restarted.createEventFromAction("open", {}, "u1", "s1");

  EXPECT_EQ(first->deviceNew, true);
  EXPECT_EQ(second->deviceNew, false);
  EXPECT_EQ(third->deviceNew, false);
  // The installation's birth is counted in whole seconds, and stays.
  EXPECT_EQ(first->birthdateUtcEpochMillis, 1'797'336'000'000);
  EXPECT_EQ(third->birthdateUtcEpochMillis, first->birthdateUtcEpochMillis);
  EXPECT_EQ(first->epochMillis, 1'797'336'000'250.0);
  EXPECT_EQ(first->timeZoneOffsetMinutes, 60);
  EXPECT_EQ(first->appId, "analytics-token");
  EXPECT_EQ(first->userId, "u1");
  EXPECT_EQ(first->sessionId, "s1");
  EXPECT_EQ(first->properties, (QVariantMap{{"n", 1}}));
  EXPECT_EQ(first->versionSdk, "1.1.0");
  EXPECT_EQ(first->versionBuild, QXAUtil::appVersion());
  EXPECT_FALSE(first->deviceId.isEmpty());
  EXPECT_TRUE(first->contentId.isEmpty());
}
