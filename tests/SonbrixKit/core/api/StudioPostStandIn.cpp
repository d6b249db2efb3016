/*
 * Scripts two local servers before a studio upload runs and afterwards compares what they received
 * with the content that was uploaded. The creation answer ties the steps together: its description
 * URL leads back to the service and its private URLs lead to the storage. The order is serve,
 * upload, check, because the checks read the requests the service has recorded by then.
 */
#include "tests/SonbrixKit/core/api/StudioPostStandIn.h"

#include "SonbrixKit/core/records/SBVideoContent.h"
#include "tests/SonbrixKit/core/api/ReceivedUploads.h"
#include "tests/support/LocalHttpServer.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace sonbrixtest {

void serveStudioPost(testsupport::LocalHttpServer& service, testsupport::LocalHttpServer& storage, const QString& api,
                     const QString& profile) {
  const QJsonObject created{
      {"page", QJsonObject{{"url", "https://sonbrix.test/p/v77"}}},
      {"description", QJsonObject{{"url", service.url(api + "/videos/v77").toString()}}},
      {"thumbnail", QJsonObject{{"privateUrl", storage.url("/bucket/v77.jpg?sig=1").toString()}}},
      {"video", QJsonObject{{"privateUrl", storage.url("/bucket/v77.mp4?sig=2").toString()}}},
  };
  service.serve(profile, QJsonDocument(created).toJson());
  service.serve(api + "/videos/v77", "{}");
  service.serve(api + "/videos/v77/app-data/sound", R"({"appData":{"downloadUrl":"https://cdn.test/v77.sound"}})");
  storage.serve("/bucket/v77.jpg", {200, ""});
  storage.serve("/bucket/v77.mp4", {200, ""});
}

void expectStudioPostReceived(const testsupport::LocalHttpServer& service, const QString& api, const QString& profile,
                              const ReceivedUploads& storage, const ReceivedUploads& serviceUploads,
                              const SBVideoContent& content) {
  QJsonObject posted;
  // A later match overwrites an earlier one, so the last POST to the profile is the one checked.
  // With no match, or a body that is not a JSON object, `posted` stays empty and the next
  // expectation fails.
  for (const auto& request : service.requests()) {
    if (request.method == "POST" && request.path == profile) posted = QJsonDocument::fromJson(request.body).object();
  }
  EXPECT_FALSE(posted.isEmpty()) << "no post created";
  EXPECT_EQ(posted.value("categoryID").toInt(), 8);
  EXPECT_TRUE(storage.holdsCopyOf("/bucket/v77.mp4", content.videoUrl.toLocalFile()));
  EXPECT_TRUE(storage.holdsCopyOf("/bucket/v77.jpg", content.thumbnailUrl.toLocalFile()));
  // Leaves this function when there is no app data, as the next check dereferences it.
  ASSERT_TRUE(content.appdataContent);
  EXPECT_TRUE(
      serviceUploads.holdsCopyOf(api + "/videos/v77/app-data/sound", content.appdataContent->contentUrl.toLocalFile()))
      << "the takes' sound for those who join";
}

}  // namespace sonbrixtest
