/*
 * Drives the session host through its real start-up and checks what it leaves in the two settings
 * objects, in the session and at a local HTTPS server. A test that needs the service serves canned
 * answers, points the configuration at that server and only then installs the host services, which
 * start the session. Results arrive through the run loop, so tests wait for a condition, or run
 * the loop for a fixed time where something must not happen. The settings, session, host and
 * application are shared objects, and this is why the fixture clears up after each test.
 */
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "app/SBAppHostServices.h"
#include "app/SBAppSessionHost.h"
#include "platform/foundation/ApplicationTeardown.h"
#include "platform/foundation/SystemInfo.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/songs/SBMusicNavigationController.h"
#include "studio/songs/SBMusicTopSongViewController.h"
#include "tests/platform/reactive/EventRecorder.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunLoop.h"
#include "tests/support/ServiceStandInSetting.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestTlsIdentity.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using testsupport::LocalHttpServer;

// Each test is a fresh start of the program: its session ends with the test.
class SBAppSessionHostTest : public testsupport::TemporaryHomeTest {
 protected:
  // This body runs after the test's own locals, such as its server, are gone, but before the base
  // fixture is destroyed.
  ~SBAppSessionHostTest() override {
    // The environment belongs to the whole process, so a value left here would configure the next
    // test. Unsetting a name that was not set does nothing, so tests without a service need no
    // special case.
    for (const char* name :
         {"VOCALYNE_SONBRIX_APIBASEURL", "VOCALYNE_SONBRIX_CLIENTTOKEN", "VOCALYNE_SONBRIX_PINNEDCERTIFICATESFOLDER"}) {
      qunsetenv(name);
    }
    SBHostServices::install({});
    platform::ui::Application::resetShared();
  }
};

TEST_F(SBAppSessionHostTest, WithoutAServiceTheSessionStartsKeepsTheDeviceFactsAndTakesLinks) {
  // Saved before the install, as if by an earlier launch: the start has to carry it over into
  // SBSettings, where it is read back below.
  SBVocalyneSettings::sharedSettings().setPushToken("ep-last-launch");
  SBAppHostServices::install();

  ASSERT_TRUE(SBSession::sharedInstance());
  EXPECT_EQ(SBSettings::sharedInstance().pushToken(), "ep-last-launch");
  const QString deviceID = platform::foundation::SystemInfo::identifierForVendor();
  // A machine may have no identifier, and then there is nothing to compare. Where there is one, it
  // is awaited because it need not be there when install returns.
  if (!deviceID.isEmpty()) {
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return SBSettings::sharedInstance().deviceIDFV() == deviceID; }));
    EXPECT_EQ(SBVocalyneSettings::sharedSettings().deviceIDFV(), deviceID);
  }

  auto host = SBAppSessionHost::shared();
  EXPECT_TRUE(host->handleOpenURL(QUrl("vocalynesb://collaborate?id=P42")));
  // The link is accepted at once, while its id, P42 here, is awaited on the run loop. The refused
  // link below carries P43, so the two cannot be confused.
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return host->waitingCollabMediaPost() == "P42"; }));
  EXPECT_FALSE(host->handleOpenURL(QUrl("otherapp://collaborate?id=P43")));
  EXPECT_FALSE(host->didReceiveRemoteNotification({{"action", "unknown"}}));
}

// The push service answers on its own time: an endpoint that arrives after the host
// has ended is not written into the settings of what runs next.
TEST_F(SBAppSessionHostTest, AnEndpointThatArrivesAfterTheHostEndedIsDropped) {
  SBAppHostServices::install();
  SBAppSessionHost::shared()->didRegisterPushEndpoint("ep-late");
  // The host ends before the loop has run again, so whatever the registration left pending comes
  // due without a host.
  SBAppSessionHost::resetShared();
  // An absence cannot be awaited as a condition, so the loop gets a fixed time in which a late
  // write would show.
  testsupport::runLoopFor(0.05);
  EXPECT_TRUE(SBVocalyneSettings::sharedSettings().pushToken().isEmpty());
  EXPECT_TRUE(SBSettings::sharedInstance().pushToken().isEmpty());
}

// The program's end lets go of the host and its session while the application still
// exists: their network objects are freed only by a living application.
TEST_F(SBAppSessionHostTest, TheProgramsTeardownEndsTheHostAndItsSession) {
  SBAppHostServices::install();
  // A weak pointer watches the session without owning it; a shared one would keep it alive and the
  // last check could not hold.
  const std::weak_ptr<SBSession> session = SBSession::sharedInstance();
  // Without a live session here, the expiry checked at the end would prove nothing.
  ASSERT_FALSE(session.expired());

  { const platform::foundation::ApplicationTeardown teardown; }

  EXPECT_FALSE(SBAppSessionHost::shared());
  EXPECT_TRUE(session.expired());
}

TEST_F(SBAppSessionHostTest, ASignInReachesTheConfiguredServiceAndTheEndpointFollows) {
  // Locals are destroyed in reverse order, so the identity outlives the server that was given its
  // address.
  testsupport::TestTlsIdentity identity;
  identity.trustAuthority();
  LocalHttpServer server(&identity);
  // The token and the profile id in this answer are the ones expected later in the patch's header
  // and path.
  server.serve("/v1/auth/login",
               R"({"accessToken":"tok-anna-1","profile":{"profileID":"U1","email":"anna@example.com"}})");
  server.serve("/v1/profiles/U1", R"({"profileID":"U1","email":"anna@example.com","snsEndpoint":"ep-9"})");
  const testsupport::ServiceStandInSetting service(server, identity, home.path() + "/pinned");
  SBAppHostServices::install();

  reactivetest::EventRecorder signedIn;
  signedIn.record(SBSession::sharedInstance()->loginWithEmail("anna@example.com", "pa55-word"));
  // Waiting for finished rather than completed lets a failed sign-in end the wait, and the next
  // line then prints its error.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return signedIn.finished(); }, testsupport::patientWaitSeconds));
  ASSERT_TRUE(signedIn.completed()) << signedIn.error()->description().toStdString();
  EXPECT_TRUE(SBSession::sharedInstance()->isLoggedIn());

  SBAppSessionHost::shared()->didRegisterPushEndpoint("ep-9");
  // Looks for the first request whose JSON body carries the new endpoint and returns a copy of it.
  // A body that is empty or not JSON yields an empty string, which does not match, so other
  // requests are passed over.
  const auto endpointPatch = [&]() -> std::optional<LocalHttpServer::Request> {
    for (const auto& request : server.requests()) {
      if (QJsonDocument::fromJson(request.body)["snsEndpoint"].toString() == "ep-9") return request;
    }
    return std::nullopt;
  };
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return endpointPatch().has_value(); }, testsupport::patientWaitSeconds));
  EXPECT_EQ(endpointPatch()->method, "PATCH");
  EXPECT_EQ(endpointPatch()->path, "/v1/profiles/U1");
  EXPECT_EQ(endpointPatch()->header("X-Sonbrix-Token"), "tok-anna-1");
  // One local copy supplies both iterators, and it keeps the found request valid for the checks
  // that follow.
  const auto requests = server.requests();
  const auto login = std::find_if(requests.begin(), requests.end(),
                                  [](const auto& request) { return request.path == "/v1/auth/login"; });
  ASSERT_NE(login, requests.end());
  // The login goes out before there is an access token, so it is checked for the client's token;
  // the patch above carried the token that the login returned.
  EXPECT_EQ(login->header("Authorization"), "x-token client-token-22-chars");
  EXPECT_EQ(QJsonDocument::fromJson(login->body)["email"].toString(), "anna@example.com");
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().pushToken(), "ep-9");
}

}  // namespace

// The device's facts reach the profile once per sign-in and again only when they
// change: not on every change of the user's record, nor on opening a screen.
TEST_F(SBAppSessionHostTest, TheDeviceIdAndEndpointAreSentOncePerSignInAndAgainOnlyWhenChanged) {
  testsupport::TestTlsIdentity identity;
  identity.trustAuthority();
  LocalHttpServer server(&identity);
  server.serve("/v1/auth/login",
               R"({"accessToken":"tok-anna-1","profile":{"profileID":"U1","email":"anna@example.com"}})");
  server.serve("/v1/auth/logout", QByteArray("{}"));
  // The served profile names neither a device id nor an endpoint, so the record never shows that
  // they were already sent.
  server.serve("/v1/profiles/U1", R"({"profileID":"U1","email":"anna@example.com"})");
  const testsupport::ServiceStandInSetting service(server, identity, home.path() + "/pinned");
  SBAppHostServices::install();
  const auto session = SBSession::sharedInstance();
  // The program reports the machine's own id when it has one.
  const QString deviceID = platform::foundation::SystemInfo::identifierForVendor();
  if (deviceID.isEmpty()) SBSettings::sharedInstance().setDeviceIDFV("device-7");
  // The id has to be known before the sign-in, or the count of device patches would depend on
  // which came first.
  ASSERT_TRUE(testsupport::runLoopUntil(
      [&] { return SBSettings::sharedInstance().deviceIDFV() == (deviceID.isEmpty() ? "device-7" : deviceID); }));
  // An ASSERT inside a lambda leaves only the lambda, so callers wrap this in
  // ASSERT_NO_FATAL_FAILURE to stop the test as well.
  const auto signIn = [&] {
    reactivetest::EventRecorder signedIn;
    signedIn.record(session->loginWithEmail("anna@example.com", "pa55-word"));
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return signedIn.finished(); }, testsupport::patientWaitSeconds));
    ASSERT_TRUE(signedIn.completed());
  };
  // Counts the profile patches that contain the chosen key, whatever its value. One patch holding
  // both keys counts once for each, so the checks hold whether the facts travel together or apart.
  const auto patches = [&](bool endpoint) {
    int count = 0;
    for (const auto& request : server.requests()) {
      if (request.method != "PATCH" || request.path != "/v1/profiles/U1") continue;
      count += QJsonDocument::fromJson(request.body).object().contains(endpoint ? "snsEndpoint" : "deviceID");
    }
    return count;
  };
  const bool endpoint = true;
  const bool device = false;
  // What the program does between sign-ins: the user's record comes again and again.
  const auto recordChangesThrice = [&] {
    // Each round hands the session a new copy whose push token is empty, the case that would tempt
    // the host to send the endpoint again. The short run in between lets each change take effect
    // on its own.
    for (int change = 0; change < 3; ++change) {
      auto record = std::make_shared<QXKUser>(*session->user());
      record->pushToken.clear();
      session->setUser(record);
      testsupport::runLoopFor(0.05);
    }
    // Gives an unwanted patch time to reach the server before the caller counts; with the three
    // rounds this makes about 0.35 seconds.
    testsupport::runLoopFor(0.2);
  };

  ASSERT_NO_FATAL_FAILURE(signIn());
  SBAppSessionHost::shared()->didRegisterPushEndpoint("ep-9");
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return patches(endpoint) == 1 && patches(device) == 1; },
                                        testsupport::patientWaitSeconds));
  recordChangesThrice();
  EXPECT_EQ(patches(endpoint), 1);
  EXPECT_EQ(patches(device), 1);

  // A different value has to raise the endpoint count from 1 to 2 while the device count stays at
  // 1.
  SBAppSessionHost::shared()->didRegisterPushEndpoint("ep-10");
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return patches(endpoint) == 2; }, testsupport::patientWaitSeconds))
      << "a new endpoint goes at once";
  recordChangesThrice();
  EXPECT_EQ(patches(endpoint), 2);
  EXPECT_EQ(patches(device), 1);

  session->logout();
  // The sign-out is awaited first, so that the second sign-in starts from a signed-out session.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !session->isLoggedIn(); }, testsupport::patientWaitSeconds));
  ASSERT_NO_FATAL_FAILURE(signIn());
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return patches(device) == 2; }, testsupport::patientWaitSeconds))
      << "a new sign-in sends the device id again";
  // The wait above ends as soon as the count is 2; this extra time would expose a third patch.
  testsupport::runLoopFor(0.2);
  EXPECT_EQ(patches(device), 2);
}

TEST_F(SBAppSessionHostTest, ACollaborateLinksStudioFetchesThePostAndRefusesItsInsecureFiles) {
  testsupport::TestTlsIdentity identity;
  identity.trustAuthority();
  LocalHttpServer server(&identity);
  // The post carries this object as a string of JSON text, not as a nested object.
  const QJsonObject appData{{"frameID", "3"}, {"clips", QJsonArray{QJsonObject{{"fileSize", 3}}}}};
  // The post itself comes over HTTPS, but its video address is plain http, which is what has to be
  // refused.
  const QJsonObject post{{"videoID", "P1"},
                         {"postType", "video"},
                         {"profileID", "owner7"},
                         {"videoUrl", "http://127.0.0.1:1/v.mp4"},
                         {"appData", QString::fromUtf8(QJsonDocument(appData).toJson())}};
  server.serve("/v1/videos/P1", QJsonDocument(post).toJson());
  const testsupport::ServiceStandInSetting service(server, identity, home.path() + "/pinned");
  SBAppHostServices::install();

  auto window = std::make_shared<platform::ui::Window>(QRectF(QPointF(), platform::ui::Window::phoneSize));
  platform::ui::TestDriver driver(*window);
  auto stack = std::dynamic_pointer_cast<platform::ui::ViewController>(
      SBAppSessionHost::shared()->createSonbrixCollaborateViewControllerForId("P1"));
  ASSERT_TRUE(stack);
  window->setRootViewController(stack);
  window->makeKeyAndVisible();
  const auto alert = [&] { return dynamic_cast<platform::ui::AlertController*>(stack->presentedViewController()); };
  // Animations are finished on each turn, so that an alert held back by a running transition can
  // still appear.
  ASSERT_TRUE(testsupport::runLoopUntil([&] {
    driver.finishAnimations();
    return alert() != nullptr;
  }));
  EXPECT_EQ(alert()->title(), "Import");
  EXPECT_EQ(server.requestCount("/v1/videos/P1"), 1);
  // Touches must not stay blocked once the import has ended in an alert.
  EXPECT_FALSE(platform::ui::Application::shared().isIgnoringInteractionEvents());
}

TEST_F(SBAppSessionHostTest, APostsMusicTagOpensThePickerInTagModeWhichAnswersTheSongOrNone) {
  SBAppHostServices::install();
  std::vector<QVariant> answers;
  // Opens a new tag screen on each call. It returns a value, so it uses EXPECT, since ASSERT works
  // only in functions that return void; callers check the picker before using it.
  const auto tagScreen = [&] {
    auto stack = std::dynamic_pointer_cast<SBMusicNavigationController>(
        SBAppSessionHost::shared()->displayMusicTagControllerWithCompletion(
            [&](const QVariant& tag) { answers.push_back(tag); }));
    EXPECT_TRUE(stack);
    auto* picker = stack ? dynamic_cast<SBMusicTopSongViewController*>(stack->topViewController()) : nullptr;
    EXPECT_TRUE(picker && picker->isInTagMode());
    // The stack is returned along with the raw picker pointer because it owns the picker and has
    // to outlive its use.
    return std::pair(stack, picker);
  };

  const auto [closed, closedPicker] = tagScreen();
  ASSERT_TRUE(closedPicker);
  closedPicker->didPressDoneButton();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0].isValid()) << "closing tags nothing";

  const auto [chosen, chosenPicker] = tagScreen();
  ASSERT_TRUE(chosenPicker);
  // Calls the picker's completion directly with a song, so no search or list is needed to test the
  // answer.
  chosenPicker->completedTag()(QVariantMap{{"songTitle", "Moon River"}}, false);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1].toMap().value("songTitle"), "Moon River");
}
