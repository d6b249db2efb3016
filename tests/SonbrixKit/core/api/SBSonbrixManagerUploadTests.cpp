#include "SonbrixKit/core/api/SBSessionCache.h"
#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/api/SBUploadFailureReport.h"
#include "SonbrixKit/core/api/SBUploadManager.h"
#include "SonbrixKit/core/foundation/SBFileManager.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/net/SBOAuthHelper.h"
#include "SonbrixKit/core/net/SBSonbrixProvider.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBPhotoContent.h"
#include "SonbrixKit/core/records/SBPhotoResult.h"
#include "SonbrixKit/core/records/SBVideoContent.h"
#include "SonbrixKit/core/records/SBVideoResult.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/SonbrixKit/core/api/SonbrixManagerFixture.h"
#include "tests/SonbrixKit/core/api/UploadStandIn.h"
#include "tests/support/RunLoop.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Yields an empty map when the body is not a JSON object, so a malformed request shows up as
// missing keys in the expectations rather than as a parse error.
QVariantMap jsonBody(const QByteArray& body) { return QJsonDocument::fromJson(body).object().toVariantMap(); }

// The API manager's uploads over the real provider, upload manager and HTTP client:
// the service's stand-in creates posts and takes app-data files, the storage
// stand-in takes what goes to pre-signed URLs.
class SBSonbrixManagerUploadTest : public sonbrixtest::UploadStandInTest {
 protected:
  // The body runs after the member initialisers, so uploadManager already exists here. A test can
  // serve one of these paths again to replace its answer, as the failing-storage and missing-URL
  // tests do.
  SBSonbrixManagerUploadTest() {
    uploadManager->setConsumerKey("client-token");
    storage.serve("/bucket/v77.jpg", {200, ""});
    storage.serve("/bucket/v77.mp4", {200, ""});
    // This downloadUrl is what the closing PATCH has to repeat in the post's app data.
    server.serve("/api/videos/v77/app-data/sound", R"({"appData":{"downloadUrl":"https://cdn.test/v77.sound"}})");
    server.serve("/api/videos/v77", "{}");
    server.serve("/api/posts/v77", "{}");
  }

  // The video is ten bytes longer than one 5 MiB part, so it always goes in two parts. The app
  // data mixes a plain key with "sonbrixmusic", which is held back at creation and sent with the
  // later update; withAppdata adds the 3000-byte sound file that brings that update about.
  std::shared_ptr<SBVideoContent> videoContent(bool withAppdata) {
    auto content = std::make_shared<SBVideoContent>(settings);
    content->videoUrl = patternFile("video.mp4", fiveMiB + 10);
    content->videoContentType = "video/mp4";
    content->thumbnailUrl = patternFile("thumbnail.jpg", 1000);
    content->thumbnailContentType = "image/jpeg";
    content->appData = {{"SonbrixVocalyneVersion", "2.0"}, {"sonbrixmusic", QVariantMap{{"trackName", "Song"}}}};
    if (withAppdata) {
      content->appdataContent =
          SBUploadContent::from(patternFile("audio.data", 3000), QStringLiteral("application/octet-stream"));
    }
    return content;
  }

  // Looks at the service's log alone: a PUT found here is an app-data or profile file, never a
  // thumbnail or video part, since those go to storage.
  QList<testsupport::LocalHttpServer::Request> serviceRequests(const QByteArray& method) const {
    QList<testsupport::LocalHttpServer::Request> found;
    for (const auto& request : server.requests()) {
      if (request.method == method) found << request;
    }
    return found;
  }

  // The block captures a copy of the list pointer instead of the fixture, and appends values in
  // the order they are reported.
  SBProgressManager::ProgressBlock progressBlock() {
    return [values = progress](double value) { *values << value; };
  }

  SBSettings settings{platform::foundation::UserDefaults::standard()};
  std::shared_ptr<SBHTTPClient> client = std::make_shared<SBHTTPClient>(server.url("/"));
  std::shared_ptr<SBRequestBuilder> requestBuilder = std::make_shared<SBRequestBuilder>();
  std::shared_ptr<SBUploadManager> uploadManager = std::make_shared<SBUploadManager>(
      client, requestBuilder, std::make_shared<SBFileManager>(std::make_shared<SBFileHandle>()));
  // The provider and the upload manager share one client, while the provider's base "/api" gives
  // the paths served in the constructor their prefix.
  SBSonbrixManager manager{std::make_shared<SBSonbrixProvider>(
                               server.url("/api").toString(), client,
                               std::make_shared<SBOAuthManager>(std::make_shared<SBOAuthHelper>(
                                   std::make_shared<SBOAuthConfiguration>(QStringLiteral("client-token"), QString())))),
                           uploadManager,
                           std::make_shared<sonbrixtest::SignedInSession>(),
                           SBSessionCache::create(),
                           requestBuilder,
                           settings};
};

}  // namespace

TEST_F(SBSonbrixManagerUploadTest, AVideoPostIsCreatedThenItsFilesFollowAndItsAppDataNamesTheSoundFile) {
  serveCreation();
  const auto content = videoContent(true);
  const auto recorder = run(manager.uploadVideo(content, "u1", progressBlock()));

  ASSERT_TRUE(recorder.completed()) << (recorder.error() ? recorder.error()->description().toStdString() : "");
  ASSERT_EQ(recorder.values().size(), 1);
  const auto result = recorder.values().first().value<std::shared_ptr<SBVideoResult>>();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->pageUrl(), QUrl("https://sonbrix.test/p/v77"));
  EXPECT_EQ(result->videoId(), "v77");
  EXPECT_EQ(result->thumbnailPublicUrl(), QUrl("https://cdn.test/v77.jpg"));

  // Creation, then the sound file in one part, then the app-data update.
  const auto creation = serviceRequests("POST");
  ASSERT_EQ(creation.size(), 1);
  const QVariantMap created = jsonBody(creation.first().body);
  // The music entry must stay out of the creation request; the PATCH checked below brings it in.
  EXPECT_FALSE(created.value("appData").toString().contains("sonbrixmusic"));
  EXPECT_TRUE(created.value("appData").toString().contains("SonbrixVocalyneVersion"));
  const auto sound = serviceRequests("PUT");
  // At 3000 bytes the sound file fits one part, hence a single PUT.
  ASSERT_EQ(sound.size(), 1);
  EXPECT_EQ(sound.first().header("Accept"), SBUploadManager::appdataAcceptType.toUtf8());
  EXPECT_EQ(sound.first().header("Authorization"), "x-token client-token");
  const auto patch = serviceRequests("PATCH");
  ASSERT_EQ(patch.size(), 1);
  EXPECT_EQ(patch.first().path, "/api/videos/v77");
  // The app data travels as a JSON string inside the JSON body, so it takes two parses to reach
  // its keys.
  const QVariantMap appData = jsonBody(jsonBody(patch.first().body).value("appData").toString().toUtf8());
  EXPECT_EQ(appData.value("SBAppdataDownloadUrlsKey").toList(),
            QVariantList({QVariantMap{{"SBAppdataDownloadUrlKey", "https://cdn.test/v77.sound"},
                                      {"SBAppdataContentTypeKey", "application/octet-stream"}}}));
  EXPECT_EQ(appData.value("sonbrixmusic").toMap().value("trackName"), "Song");
  EXPECT_EQ(appData.value("SonbrixVocalyneVersion"), "2.0");

  // What arrived is what was sent, and only the thumbnail went before the video.
  EXPECT_EQ(storage.requests().first().path, "/bucket/v77.jpg");
  // Range ends are inclusive: of 5242890 bytes the first part covers 0 to 5242879, and the ten
  // left over are 5242880 to 5242889.
  EXPECT_EQ(storedUploads.ranges("/bucket/v77.mp4"),
            QStringList({"bytes 0-5242879/5242890", "bytes 5242880-5242889/5242890"}));
  EXPECT_TRUE(storedUploads.holdsCopyOf("/bucket/v77.jpg", content->thumbnailUrl.toLocalFile()));
  EXPECT_TRUE(storedUploads.holdsCopyOf("/bucket/v77.mp4", content->videoUrl.toLocalFile()));
  EXPECT_TRUE(
      serviceUploads.holdsCopyOf("/api/videos/v77/app-data/sound", content->appdataContent->contentUrl.toLocalFile()));
  EXPECT_TRUE(storedUploads.problems().isEmpty() && serviceUploads.problems().isEmpty());
  EXPECT_TRUE(temporaryFiles().isEmpty());
}

TEST_F(SBSonbrixManagerUploadTest, ProgressRisesThroughThumbnailVideoAndAppDataSpans) {
  // The thumbnail ends at 0.1 and the two video parts split the video's span evenly. With app data
  // that span is 0.1 to 0.8, so the parts end at 0.45 and 0.8 and the sound file fills the rest up
  // to 1.0. Without it the span reaches 1.0 and the first part ends at 0.55.
  const struct {
    bool withAppdata;
    QList<double> tops;  // where each step ends
    int patches;
  } cases[] = {
      {true, {0.1, 0.45, 0.8, 1.0}, 1},
      {false, {0.1, 0.55, 1.0}, 0},
  };
  serveCreation();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.withAppdata);
    // Both cases append to the same list; values left from the first, which ends at 1.0, would
    // break the sorted check of the second.
    progress->clear();
    // The service's log keeps growing across the cases, so PATCH requests are counted as a
    // difference.
    const int patchesBefore = serviceRequests("PATCH").size();
    ASSERT_TRUE(run(manager.uploadVideo(videoContent(c.withAppdata), "u1", progressBlock())).completed());
    ASSERT_TRUE(progressReaches(1.0));
    for (const double top : c.tops) {
      // The tops come out of floating-point sums, so they are matched approximately.
      EXPECT_TRUE(std::any_of(progress->begin(), progress->end(), [top](double v) { return qFuzzyCompare(v, top); }))
          << top;
    }
    EXPECT_TRUE(std::is_sorted(progress->begin(), progress->end()));
    EXPECT_EQ(serviceRequests("PATCH").size() - patchesBefore, c.patches);
  }
}

TEST_F(SBSonbrixManagerUploadTest, AMissingVideoFailsWithCodeSevenBeforeAnythingIsSent) {
  serveCreation();
  const auto content = videoContent(false);
  // Nothing is ever written at this path. The creation answer is in place all the same, so a
  // request sent too early would be answered and logged.
  content->videoUrl = QUrl::fromLocalFile(home.path() + "/rendered-and-gone.mp4");
  const auto recorder = run(manager.uploadVideo(content, "u1", progressBlock()));
  ASSERT_TRUE(recorder.error());
  EXPECT_EQ(recorder.error()->code, SBError::mediaNotAvailableCode);
  EXPECT_TRUE(server.requests().isEmpty());
  EXPECT_TRUE(storage.requests().isEmpty());
}

TEST_F(SBSonbrixManagerUploadTest, AFailureAfterTheCreationDeletesTheIncompletePostAndPassesTheFailureOn) {
  serveCreation();
  // The thumbnail still succeeds, so the failure falls after the post exists and the manager has
  // something to delete.
  storage.serve("/bucket/v77.mp4", {500, "storage down"});
  const auto recorder = run(manager.uploadVideo(videoContent(true), "u1", progressBlock()));
  ASSERT_TRUE(recorder.error());
  // The code is that of the storage's 500: the deletion that follows succeeds and must not replace
  // the original error.
  EXPECT_EQ(recorder.error()->code, SBError::serverCode);
  const auto deletions = serviceRequests("DELETE");
  ASSERT_EQ(deletions.size(), 1);
  EXPECT_EQ(deletions.first().path, "/api/posts/v77");
  EXPECT_TRUE(serviceRequests("PUT").isEmpty()) << "the app-data file went after a failed video";
  EXPECT_TRUE(temporaryFiles().isEmpty());
  // The failure event may be recorded after the signal has ended, so the run loop turns until it
  // appears.
  EXPECT_TRUE(
      testsupport::runLoopUntil([&] { return !analytics->events(SBUploadFailureReport::eventName).isEmpty(); }));
}

TEST_F(SBSonbrixManagerUploadTest, TheAppDataStepWithoutAProgressManagerStillUploadsAndUpdatesThePost) {
  auto result = std::make_shared<SBVideoResult>();
  // The description URL is the base of the whole step: the sound file goes to it with
  // "/app-data/sound" added, and the PATCH goes to the URL itself.
  result->setDescriptionUrl(server.url("/api/videos/v77"));
  // An empty answer names no downloadUrl. The step still completes and still updates the post,
  // with an empty list of download URLs.
  server.serve("/api/videos/v77/app-data/sound", "");
  const auto recorder = run(manager.uploadAppdata(result, videoContent(true), nullptr));
  ASSERT_TRUE(recorder.completed());
  ASSERT_EQ(serviceRequests("PUT").size(), 1);
  const auto patch = serviceRequests("PATCH");
  ASSERT_EQ(patch.size(), 1);
  const QVariantMap appData = jsonBody(jsonBody(patch.first().body).value("appData").toString().toUtf8());
  EXPECT_EQ(appData.value("SBAppdataDownloadUrlsKey").toList(), QVariantList()) << "an answer without a URL";
}

TEST_F(SBSonbrixManagerUploadTest, APhotoWithoutOriginalEndsAtHalfAndAPictureGoesToTheProfileImage) {
  serveCreation();
  auto photo = std::make_shared<SBPhotoContent>(settings);
  photo->photoURL = patternFile("photo.jpg", 2000);
  photo->photoContentType = "image/jpeg";
  const auto posted = run(manager.uploadPhoto(photo, "u1", progressBlock()));
  ASSERT_TRUE(posted.completed());
  // value(0) gives an empty variant when nothing was sent, so the assertion fails instead of
  // reading past the end of the list.
  ASSERT_TRUE(posted.values().value(0).value<std::shared_ptr<SBPhotoResult>>());
  // With no original to follow, the photo's progress stops at 0.5 even though the upload has
  // completed.
  EXPECT_TRUE(progressReaches(0.5));
  EXPECT_TRUE(storedUploads.holdsCopyOf("/bucket/v77.jpg", photo->photoURL.toLocalFile()));

  // The picture goes to the user's profileUrl with "/image" added, on the service and not on
  // storage, and the answer is read as the updated user.
  server.serve("/api/profiles/u1/image", R"({"id":"u1","username":"ann"})");
  QXKUser user;
  user.profileUrl = server.url("/api/profiles/u1");
  const auto picture = SBUploadContent::from(patternFile("avatar.png", 500), "image/png");
  const auto uploaded = run(manager.userProfilePictureUpload(picture, user, progressBlock()));
  ASSERT_TRUE(uploaded.completed());
  EXPECT_TRUE(uploaded.values().value(0).value<std::shared_ptr<QXKUser>>());
  EXPECT_TRUE(serviceUploads.holdsCopyOf("/api/profiles/u1/image", picture->contentUrl.toLocalFile()));
}
