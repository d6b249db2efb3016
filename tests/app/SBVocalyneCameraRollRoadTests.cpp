// The photo-library tile of the post screen, walked by a person signed in at the
// service's HTTPS stand-in: the render becomes a post on the service and the 720p
// video reaches the photo library.
#include "SonbrixKit/core/session/SBSession.h"
#include "platform/photos/PhotoLibrary.h"
#include "tests/app/StudioRoadTest.h"
#include "tests/platform/reactive/EventRecorder.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/SonbrixStandIn.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

using roadtest::SBVocalyneStudioRoadTest;
using roadtest::studioRoadTakeSeconds;

// Starts each test with a person already signed in, so the tests themselves cover only recording,
// rendering, posting and saving.
class SBVocalyneCameraRollRoadTest : public SBVocalyneStudioRoadTest {
 protected:
  void SetUp() override {
    for (const auto& [name, value] : environment) qputenv(name.constData(), value);
    // A fatal assertion leaves only the function it stands in, so without this wrapper the sign-in
    // would go on after a failed base SetUp.
    ASSERT_NO_FATAL_FAILURE(SBVocalyneStudioRoadTest::SetUp());
    reactivetest::EventRecorder signedIn;
    signedIn.record(SBSession::sharedInstance()->loginWithEmail("anna@example.com", "pa55-word"));
    // A finished recording only says the login has ended; the session is asked separately whether
    // anyone is signed in.
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return signedIn.finished(); }, testsupport::patientWaitSeconds));
    ASSERT_TRUE(SBSession::sharedInstance()->userIsRegisterd());
  }
  // Reverse order of SetUp: the base is torn down while the variables are still set.
  void TearDown() override {
    SBVocalyneStudioRoadTest::TearDown();
    for (const auto& each : environment) qunsetenv(each.first.constData());
  }

  // Record a take, open Save & Share and pick the photo library's 720p video.
  void saveToCameraRoll() {
    ASSERT_NO_FATAL_FAILURE(startNewProject());
    ASSERT_NO_FATAL_FAILURE(recordTake(0, studioRoadTakeSeconds));
    ASSERT_NO_FATAL_FAILURE(acceptTake());
    ASSERT_TRUE(driver.tap(QStringLiteral("SAVE & SHARE")));
    ASSERT_TRUE(settleUntil([&] { return driver.find(QStringLiteral("CAMERA ROLL")) != nullptr; }));
    ASSERT_TRUE(driver.tap(QStringLiteral("CAMERA ROLL")));
    // The choice of format is optional here: if it does not come up within 2 seconds, the helper
    // goes on without failing, and the caller's own wait decides the outcome.
    if (settleUntil([&] { return alertButtons().contains(QStringLiteral("720p Video")); }, 2)) {
      ASSERT_TRUE(driver.tap(QStringLiteral("720p Video")));
    }
  }
  size_t savedVideos() {
    // Reloaded on each call, so a caller polling this count sees a video added since its last
    // look.
    platform::photos::PhotoLibrary::shared().reload();
    return platform::photos::PhotoLibrary::shared().fetchAssets()->count();
  }
  int postsCreated() {
    int created = 0;
    for (const auto& request : standIn.server().requests()) {
      // The condition adds 1 or 0: a POST to the profile counts, a GET of the same path does not.
      // The reply is not considered.
      created += request.method == "POST" && request.path.endsWith(QLatin1String("/profiles/u1"));
    }
    return created;
  }

  testsupport::SonbrixStandIn standIn;
  // Built from `standIn`, so it has to stay declared after it.
  const testsupport::SonbrixStandIn::Environment environment = standIn.configuration(home.path() + "/pinned");
};

TEST_F(SBVocalyneCameraRollRoadTest, TheVideoBecomesAPostAndReachesThePhotoLibrary) {
  ASSERT_NO_FATAL_FAILURE(saveToCameraRoll());
  // An alert ends the wait too, so a failure is reported at once with its own text instead of
  // after 180 seconds.
  ASSERT_TRUE(settleUntil([&] { return (savedVideos() > 0 && takesInput()) || alert(); }, 180));
  ASSERT_FALSE(alert()) << alert()->title().toStdString() << ": " << alert()->message().toStdString();
  EXPECT_EQ(postsCreated(), 1);
  EXPECT_EQ(SBVocalyneAsset::workingVocalyneAsset()->sonbrixURL().path(), QStringLiteral("/p/n1"));

  // Fatal, because the next line reads the item at index 0.
  ASSERT_EQ(savedVideos(), 1u);
  const QString saved = platform::photos::PhotoLibrary::shared().fetchAssets()->objectAtIndex(0)->filePath;
  const testsupport::ProbedFile probed = testsupport::probeMediaFile(saved);
  const testsupport::ProbedStream* picture = probed.stream(QStringLiteral("video"));
  ASSERT_TRUE(picture);
  EXPECT_EQ(QSize(picture->width, picture->height), QSize(1280, 720));
  EXPECT_NEAR(probed.duration, studioRoadTakeSeconds, 0.3);
  // The take was recorded in cell 0 of four, so only the first entry may show the camera's
  // picture.
  EXPECT_EQ(apptest::cellsShowingTheCamera(saved, 4, 1.5), std::vector<bool>({true, false, false, false}));
}

// A service that cannot create the post says so in its own words; the person is back
// in the editor with the project whole, to save it again.
TEST_F(SBVocalyneCameraRollRoadTest, AServiceThatCannotCreateThePostSaysSoAndKeepsTheProject) {
  // Set after SetUp has signed in, so only requests made from here on get the 503.
  standIn.server().serve("/v1/profiles/u1", testsupport::LocalHttpServer::Response{503, "{}"});
  ASSERT_NO_FATAL_FAILURE(saveToCameraRoll());
  ASSERT_TRUE(settleUntil([&] { return alert() != nullptr; }, 180));
  EXPECT_EQ(alert()->title(), QStringLiteral("Share Error"));
  EXPECT_EQ(alert()->message(), QStringLiteral("Service currently unavailable"));
  ASSERT_TRUE(driver.tap(QStringLiteral("OK")));
  // The alert must be gone as well, since the checks below are about the editor the person returns
  // to.
  ASSERT_TRUE(settleUntil([&] { return editorScreen() && takesInput() && !alert(); }));
  EXPECT_EQ(savedVideos(), 0u);
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  ASSERT_TRUE(project);
  // An empty address shows that the failed attempt did not mark the project as posted.
  EXPECT_TRUE(project->sonbrixURL().isEmpty());
  // The rendered video is still on disk at the take's full length, within 0.3 seconds.
  EXPECT_NEAR(testsupport::probeMediaFile(project->videoURL().toLocalFile()).duration, studioRoadTakeSeconds, 0.3);
  EXPECT_TRUE(editorScreen()->recordingVideoViews().at(0)->isRecorded());
}

}  // namespace
