/*
 * Takes one share from the editor to the service and checks what arrived. The fixture starts a
 * session against a local HTTPS server, logs a user in, and installs hooks that build the post
 * screen from that session. The test then opens the screen through the editor, tags a song by
 * notification, selects a destination, and reads the requests the server kept. API calls and
 * stored files go to two separate servers. Most steps finish on the run loop, so each screen
 * change is awaited before the next step relies on it.
 */
#include "SonbrixKit/core/foundation/SBCache.h"
#include "SonbrixKit/core/net/SBOAuthConfiguration.h"
#include "SonbrixKit/core/net/SBServiceConfiguration.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "platform/security/KeychainStore.h"
#include "platform/ui/controllers/NavigationController.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/post/SBAppPostShareController.h"
#include "studio/post/SBAppPostShareView.h"
#include "studio/shareoptions/SBShareDestinations.h"
#include "studio/songs/SBMusicSongDictionary.h"
#include "tests/SonbrixKit/core/api/ReceivedUploads.h"
#include "tests/SonbrixKit/core/api/StudioPostStandIn.h"
#include "tests/platform/reactive/EventRecorder.h"
#include "tests/studio/shareoptions/ShareOptionsTestSupport.h"
#include "tests/support/TestTlsIdentity.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

using platform::ui::NavigationController;
using platform::ui::TableView;
using testsupport::LocalHttpServer;

// The editor over a project with a take, for a user signed in at the service's HTTPS
// stand-in, whose storage stand-in keeps the files a post sends.
class SBAppPostShareRoadTest : public shareoptionstest::ShareOptionsTest {
 protected:
  void SetUp() override {
    ShareOptionsTest::SetUp();
    // Comes before the login, the first request, because both servers are set up with this
    // identity.
    identity.trustAuthority();
    serviceSettings.setSkipRendering(true);
    SBSession::Environment environment{&serviceSettings,
                                       &secureCache,
                                       std::make_shared<platform::security::KeychainStore>(QXKUser::defaultKeychain()),
                                       platform::reactive::Scheduler::main(),
                                       {}};
    const QString api = server.url("/api").toString();
    session = SBSession::start(environment, [api](const std::shared_ptr<SBSession>& started) {
      const auto client = std::make_shared<SBOAuthConfiguration>(QStringLiteral("client-token"), QString());
      return SBRegistry::defaultRegistryWithSession(started, client, api, SBServiceConfiguration{}, nullptr);
    });
    // The profile ID "u1" must match the profile path given to `serveStudioPost` and the user the
    // hook reports below.
    server.serve("/api/auth/login", R"({"accessToken":"tok-1","profile":{"profileID":"u1","username":"anna"}})");
    reactivetest::EventRecorder signedIn;
    signedIn.record(session->loginWithEmail("anna@example.com", "pa55-word"));
    // A fatal failure here ends `SetUp`, and the test body is then skipped, though `TearDown`
    // still runs.
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return signedIn.finished(); }, testsupport::patientWaitSeconds));
    ASSERT_TRUE(session->userIsRegisterd());
    sonbrixtest::serveStudioPost(server, storage, "/api", "/api/profiles/u1");
    hooks.signedInUser = [] { return QStringLiteral("u1"); };
    // The init-capture copies the shared pointer, so the hook holds a reference of its own, apart
    // from the fixture's.
    hooks.postShareScreen = [session = session] { return SBAppPostShareController::create(session); };
    SBHostServices::install(hooks);
  }
  void TearDown() override {
    // Lets go of the session while the servers and `secureCache`, which it was given by address,
    // still exist.
    session.reset();
    ShareOptionsTest::TearDown();
  }

  // Declaration order matters: members are built from top to bottom and destroyed in reverse, so
  // the identity outlives the servers that point to it, and each server outlives its
  // `ReceivedUploads`.
  testsupport::TestTlsIdentity identity;
  LocalHttpServer server{&identity};
  LocalHttpServer storage{&identity};
  SBCache secureCache{false};
  std::shared_ptr<SBSession> session;
  sonbrixtest::ReceivedUploads stored{storage, home.path() + "/stored-uploads"};
  sonbrixtest::ReceivedUploads service{server, home.path() + "/service-uploads"};
};

TEST_F(SBAppPostShareRoadTest, SaveAndShareOpensThePostScreenWhoseServiceTilePostsTheProjectWithItsTaggedSong) {
  SBVocalyneSettings::sharedSettings().setMusicPopularSongsURL(server.url("/static"));
  server.serve("/static/featurediMusic.json", R"({"resultCount":0,"results":[]})");
  openWideProjectWithATake();
  editorController->didSelectShare();
  // The cast gives null until the post screen is on top, so passing this wait is what allows the
  // dereference on the next line.
  ASSERT_TRUE(waitFor([&] { return dynamic_cast<SBAppPostShareController*>(navigation->topViewController()); }));
  auto& screen = *dynamic_cast<SBAppPostShareController*>(navigation->topViewController());
  window->layoutIfNeeded();

  // The song row's picker tags the song the take was sung to.
  TableView& table = screen.mainShareView().postTableView();
  // Remembered so that the presented controller can be compared twice: a different one means the
  // picker is up, the same one again means it has gone.
  platform::ui::ViewController* studio = window->topPresentedViewController();
  table.delegate()->didSelectRow(table, {0, 1});
  ASSERT_TRUE(waitFor([&] { return window->topPresentedViewController() != studio; }));
  auto* picker = dynamic_cast<NavigationController*>(window->topPresentedViewController())->topViewController();
  // The track name is nested under `songPurchaseInfo` here, but the checks at the end read it from
  // the top level of `sonbrixmusic`, beside `isPreviewTrack`.
  SBMusicSongDictionary::post(
      SBMusicDidRequestTagNotification, picker,
      {{"songTitle", "Moon River"},
       {"songPurchaseInfo", QVariantMap{{"trackCensoredName", "Moon River"}, {"artistName", "The Choir"}}},
       {"isPreviewTrack", true}});
  ASSERT_TRUE(waitFor([&] { return window->topPresentedViewController() == studio; }));

  screen.sharePostOptionController().selectDestination(SBShareDestinations::Sonbrix);
  // An alert also ends the wait, so a failed post is reported at once with the alert's own message
  // instead of as a timeout.
  ASSERT_TRUE(waitFor([&] { return screen.title() == QStringLiteral("MORE") || shownAlert(); }));
  ASSERT_FALSE(shownAlert()) << shownAlert()->message().toStdString();
  const auto& content = *screen.sonbrixVideoContent();
  sonbrixtest::expectStudioPostReceived(server, "/api", "/api/profiles/u1", stored, service, content);
  const testsupport::ProbedFile postedVideo = testsupport::probeMediaFile(content.videoUrl.toLocalFile());
  EXPECT_TRUE(postedVideo.stream(QStringLiteral("video")));
  EXPECT_EQ(project->sonbrixURL().path(), QStringLiteral("/p/v77"));
  EXPECT_FALSE(content.appData.contains("sonbrixpushtoken"));
  QJsonObject appData;
  // PATCH requests for this video without `appData` are passed over, and the last one that has it
  // wins. Its value is JSON held in a string, hence the second parse. With no such request
  // `appData` stays empty and the song checks below fail.
  for (const auto& request : server.requests()) {
    if (request.method != "PATCH" || request.path != "/api/videos/v77") continue;
    const QJsonObject patch = QJsonDocument::fromJson(request.body).object();
    if (patch.contains("appData"))
      appData = QJsonDocument::fromJson(patch.value("appData").toString().toUtf8()).object();
  }
  const QJsonObject music = appData.value("sonbrixmusic").toObject();
  EXPECT_EQ(music.value("trackCensoredName").toString(), "Moon River") << "the service received the tagged song";
  EXPECT_EQ(music.value("isPreviewTrack").toBool(), true);
}

}  // namespace
