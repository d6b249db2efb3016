#include "platform/services/AnalyticsClient.h"
#include "tests/support/TemporaryHome.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using platform::services::AnalyticsClient;

class AnalyticsClientTest : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override { client().clearRecords(); }
  static AnalyticsClient& client() { return AnalyticsClient::sharedInstance(); }

  static QList<QJsonObject> fileLines() {
    QFile file(client().logFilePath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    QList<QJsonObject> lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
      if (!line.isEmpty()) lines.append(QJsonDocument::fromJson(line).object());
    }
    return lines;
  }
};

TEST_F(AnalyticsClientTest, EveryCallIsOneJsonLineAndTheKeyIsNeverWritten) {
  client().configure({.apiKey = "0123456789abcdef0123456789abcdef",
                      .serverUrl = QUrl("https://user:s3cret@analytics.invalid/2/httpapi?token=t0ken"),
                      .minTimeBetweenSessionsMillis = 1'800'000,
                      .trackingSessionEvents = true,
                      .useAdvertisingIdForDeviceId = true});
  client().setUserId("u1");
  client().logEvent("Started", {{"count", 2}, {"where", "menu"}});
  client().setUserProperties({{"pushEnabled", false}});
  client().setUserId(QString());

  const auto lines = fileLines();
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0]["type"], "configure");
  EXPECT_EQ(lines[0]["properties"].toObject()["minTimeBetweenSessionsMillis"], 1'800'000);
  EXPECT_EQ(lines[0]["properties"].toObject()["serverUrl"], "https://analytics.invalid/2/httpapi")
      << "credentials in the address are not written";
  EXPECT_EQ(lines[1]["userId"], "u1");
  EXPECT_EQ(lines[2]["type"], "event");
  EXPECT_EQ(lines[2]["name"], "Started");
  EXPECT_EQ(lines[2]["userId"], "u1");
  EXPECT_EQ(lines[2]["properties"].toObject()["where"], "menu");
  EXPECT_EQ(lines[3]["type"], "userProperties");
  EXPECT_FALSE(lines[4].contains("userId"));

  QFile file(client().logFilePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_FALSE(file.readAll().contains("0123456789abcdef"));
  EXPECT_EQ(client().records().size(), 5u);
  EXPECT_TRUE(client().userId().isEmpty());
}

TEST_F(AnalyticsClientTest, MemoryKeepsOnlyTheLatestRecordsWhileTheFileKeepsEveryOne) {
  const int sent = int(AnalyticsClient::keptRecords) + 50;
  for (int i = 0; i < sent; ++i) client().logEvent(QString::number(i), {});
  const auto records = client().records();
  ASSERT_EQ(records.size(), AnalyticsClient::keptRecords);
  EXPECT_EQ(records.front().name, QString::number(sent - int(AnalyticsClient::keptRecords)));
  EXPECT_EQ(records.back().name, QString::number(sent - 1));
  EXPECT_EQ(fileLines().size(), sent);
}

}  // namespace
