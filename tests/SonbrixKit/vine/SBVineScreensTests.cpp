/*
 * Drives the share dialog's Vine flow as a user would: sign in, pick a channel, type a caption,
 * post, sign out or cancel. A local server plays Vine's API and media hosts, and the dialog
 * reports its end through an `Outcome` that stays empty while the flow is open. Taps and typing go
 * through `TestDriver` by visible text, while `waitFor` runs the main loop until a screen, an
 * alert or the outcome appears. The feature is installed over the fixture's own session and must
 * be uninstalled afterwards. A test has to bring its flow to an end before it returns.
 */
#include "SonbrixKit/core/foundation/SBErrorDomain.h"
#include "SonbrixKit/share/SBShareDialog.h"
#include "SonbrixKit/share/SBShareFeature.h"
#include "SonbrixKit/share/SBShareNavigationController.h"
#include "SonbrixKit/share/SBSharedResult.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "SonbrixKit/vine/QXVineLoginViewController.h"
#include "SonbrixKit/vine/SBShareVineViewModel.h"
#include "SonbrixKit/vine/SBVineFeature.h"
#include "SonbrixKit/vine/SBVineLoginViewModel.h"
#include "SonbrixKit/vine/SBVinePostViewController.h"
#include "SonbrixKit/vine/SBVineSession.h"
#include "SonbrixKit/vine/SBVineText.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "tests/SonbrixKit/share/ShareStandIn.h"
#include "tests/support/RunLoop.h"
#include "tests/support/VideoFixtures.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace platform::ui;
using testsupport::LocalHttpServer;

namespace {

// `key` is the session key: later requests carry `K-anna` in the `vine-session-id` header.
// `username` is the text on the post screen's sign-out button.
const QByteArray annaOnVine =
    R"({"code":"","success":true,"error":"","data":{"username":"anna","edition":"us","userId":4711,)"
    R"("key":"K-anna","avatarUrl":"https://media.vine.test/anna.jpg"}})";

// The program's share dialog and its Vine wiring over the service's stand-in and a
// stand-in of Vine's API and media hosts.
class SBVineScreensTest : public sonbrixtest::ShareStandInTest {
 protected:
  // Members are initialised before this body runs, so the server, session and window already exist
  // when the features are installed and the routes are set up. `/api/users/authenticate` is left
  // out on purpose: each test gives its own answer to a sign-in.
  SBVineScreensTest() {
    SBShareFeature::install();
    SBVineFeature::install(vineSession);
    window->setRootViewController(host);
    window->makeKeyAndVisible();
    vine.serve("/api/users/me", "{}");
    // The second record has an id but no name or colour, so the channel list is also fed an
    // incomplete entry.
    vine.serve("/api/channels/featured", R"({"code":"","data":{"records":[
                 {"channelId":7,"channel":"Comedy","backgroundColor":"33ccbf"},{"channelId":12}]}})");
    // The body is empty because the upload's key travels in the `X-Upload-Key` header; the post
    // request later refers to the video by that key.
    vine.serve("/upload/videos/1.4.7.mp4",
               LocalHttpServer::Response{200, "", LocalHttpServer::Length::Announced, 0, {{"X-Upload-Key", "v-key"}}});
    vine.serve("/upload/thumbs/1.4.7.mp4.jpg",
               LocalHttpServer::Response{200, "", LocalHttpServer::Length::Announced, 0, {{"X-Upload-Key", "t-key"}}});
    vine.serve("/api/posts", R"({"success":true,"data":{"postId":"p1"}})");
  }
  // The installed session and the screen table are reached through static calls and would outlast
  // this test. They are cleared here while the members are still alive, since a destructor's body
  // runs before its members are destroyed.
  ~SBVineScreensTest() override {
    SBVineFeature::install(nullptr);
    SBScreenTable::shared().reset();
  }

  // Gives null when nothing is presented, when the presented controller is no navigation
  // controller, or when another screen is on top. That makes it usable as a condition to poll
  // during transitions.
  template <typename Screen>
  Screen* top() const {
    auto* navigation = dynamic_cast<NavigationController*>(host->presentedViewController());
    return navigation ? dynamic_cast<Screen*>(navigation->topViewController()) : nullptr;
  }
  bool waitFor(const std::function<bool()>& condition) { return testsupport::runLoopUntil(condition); }
  // Running animations are finished first, so the text is looked up on a settled screen.
  bool tap(const QString& text) {
    TestDriver driver(*window);
    driver.finishAnimations();
    return driver.tap(text);
  }
  // A short finished video of the studio's.
  std::shared_ptr<SBVideoContent> finishedVideo() {
    auto content = videoContent();
    const QString path = home.path() + "/finished.mov";
    testsupport::writeVideoFile(path, {});
    content->videoUrl = QUrl::fromLocalFile(path);
    return content;
  }
  // Keeps the order of the server's own list, so `at(1)` is the second request to that path, such
  // as the sign-in after a refused one.
  QList<LocalHttpServer::Request> vineRequests(const QString& path) const {
    QList<LocalHttpServer::Request> found;
    for (const auto& request : vine.requests()) {
      if (request.path == path) found << request;
    }
    return found;
  }
  // A failed assertion leaves this helper alone; the calling test goes on and stops at its own
  // next wait.
  void signInOnVinesScreen() {
    ASSERT_TRUE(waitFor([&] { return top<QXVineLoginViewController>() != nullptr; }));
    TestDriver driver(*window);
    driver.finishAnimations();
    ASSERT_TRUE(driver.typeInto("Email", "anna@example.com"));
    ASSERT_TRUE(driver.typeInto("Password", "secret"));
    ASSERT_TRUE(driver.tap("Sign In"));
  }

  // The order of these members matters: `vineSession` takes its addresses from `vine`, so the
  // server must be built first, and being destroyed in reverse order it also outlasts the session.
  LocalHttpServer vine{&identity};
  std::shared_ptr<SBVineSession> vineSession =
      SBVineSession::create({vine.url("/api"), vine.url("/"), "vine.test"}, *secureCache);
  std::shared_ptr<Window> window = std::make_shared<Window>(QRectF(QPointF(), Window::phoneSize));
  std::shared_ptr<ViewController> host = std::make_shared<ViewController>();
  SBShareDialog dialog{session, nullptr};
};

// Follows one share from a refused sign-in to both destinations. Vine's part of the progress stays
// in the lower half and the service's part takes it on to 1.
TEST_F(SBVineScreensTest, SignInThenPostToVineAndTheServiceWithChannelCaptionAndProgressInTheirRanges) {
  signIn();
  servePostCreation();
  // With this switched on, the share goes on to the service after Vine, so two destinations are
  // logged and progress has two halves.
  settings->setFeatureToSonbrix(true);
  // Code 101 in the body marks wrong credentials and brings up "Login Failed"; a bare 500 does
  // not, as the closing test shows.
  const LocalHttpServer::Response refused{400, R"({"code":101,"success":false,"error":"Bad credentials"})"};
  vine.serveInTurn("/api/users/authenticate", {refused, LocalHttpServer::Response{200, annaOnVine}});
  std::optional<Outcome> outcome;
  dialog.shareToVineFromViewController(host, finishedVideo(), recordInto(outcome));

  signInOnVinesScreen();
  ASSERT_TRUE(waitFor([&] { return TestDriver(*window).find("Login Failed") != nullptr; }));
  auto* login = top<QXVineLoginViewController>();
  ASSERT_TRUE(login);
  ASSERT_TRUE(tap("OK"));
  ASSERT_TRUE(tap("Sign In")) << "the typed values stay for another try";
  ASSERT_TRUE(waitFor([&] { return top<SBVinePostViewController>() != nullptr; }));
  EXPECT_TRUE(vineSession->sessionIsOpen());
  EXPECT_EQ(vineRequests("/api/users/authenticate").at(1).body, "username=anna%40example.com&password=secret");

  auto* post = top<SBVinePostViewController>();
  ASSERT_TRUE(tap("Add to channel"));
  // The channels come from the server, so the list needs a wait; "None" is not among the served
  // records and has to be added by the screen.
  ASSERT_TRUE(waitFor([&] { return TestDriver(*window).find("None") && TestDriver(*window).find("Comedy"); }));
  ASSERT_TRUE(tap("Comedy"));
  // Compares pointers: the channel list must return to the same post screen, not open a new one
  // that would have lost its state.
  ASSERT_TRUE(waitFor([&] { return top<SBVinePostViewController>() == post; }));
  EXPECT_EQ(post->viewModel()->channelViewModel()->title(), "Comedy");

  TestDriver driver(*window);
  ASSERT_TRUE(driver.tap("Enter caption"));
  // 139 characters plus "b" make exactly 140, the most allowed. The result of typing "c" is not
  // asserted, because the field is expected to turn it down.
  ASSERT_TRUE(driver.type(QString(139, 'a')));
  ASSERT_TRUE(driver.type("b"));
  driver.type("c");
  EXPECT_EQ(post->viewModel()->captionString(), QString(139, 'a') + "b") << "the 141st character is refused";

  QList<std::pair<QString, double>> progress;
  // Held here: progress reports reach the main queue after the share ends, and a view
  // model that is gone by then reports nothing more.
  const auto viewModel = post->viewModel();
  auto observation = viewModel->observeProgress([&] {
    progress << std::pair{viewModel->progressLabel(), viewModel->progress()};
  });
  post->didPressPostButton();
  // The outcome may come before the last progress report, so both are awaited. A failed share
  // stops the wait at once, and the assertion below can then print its error.
  ASSERT_TRUE(waitFor([&] {
    return outcome.has_value() && (!outcome->result || (!progress.isEmpty() && progress.last().second >= 1 - 1e-9));
  }));

  ASSERT_TRUE(outcome->result) << outcome->error->description().toStdString();
  EXPECT_EQ(outcome->result->postId, "v77");
  const QJsonObject posted = QJsonDocument::fromJson(vineRequests("/api/posts").at(0).body).object();
  EXPECT_EQ(posted.value("channelId").toInt(), 7);
  EXPECT_EQ(posted.value("description").toString(), QString(139, 'a') + "b");
  EXPECT_EQ(vineRequests("/upload/videos/1.4.7.mp4").at(0).header("vine-session-id"), "K-anna");
  // The name from Vine's sign-in answer is passed on to the service with the post.
  EXPECT_EQ(postCreationBody().value("featuredMeta").toMap().value("userName"), "anna");
  ASSERT_FALSE(progress.isEmpty());
  double last = 0;
  bool reachedService = false;
  for (const auto& [label, value] : progress) {
    // The check runs across both halves, so the change from Vine to the service may not make the
    // bar jump back. The 1e-9 allows for rounding in the sums.
    EXPECT_GE(value, last - 1e-9) << label.toStdString();
    if (label == "Sharing...") {
      EXPECT_LE(value, 0.5 + 1e-9);
    }
    reachedService = reachedService || value > 0.5;
    last = value;
  }
  EXPECT_TRUE(reachedService);
  EXPECT_NEAR(last, 1, 1e-9);
  QStringList destinations;
  for (const QVariantMap& event : analytics->events("SHAREDPROJECT"))
    destinations << event.value("Destination").toString();
  EXPECT_TRUE(destinations.contains("VINE"));
  EXPECT_TRUE(destinations.contains("VINESONBRIX"));
  EXPECT_FALSE(host->presentedViewController());
}

TEST_F(SBVineScreensTest, SigningOutFromThePostScreenEndsTheShareAndLeavesNoCredential) {
  vine.serve("/api/users/authenticate", annaOnVine);
  std::optional<Outcome> outcome;
  dialog.shareToVineFromViewController(host, finishedVideo(), recordInto(outcome));
  signInOnVinesScreen();
  ASSERT_TRUE(waitFor([&] { return top<SBVinePostViewController>() != nullptr; }));

  // The signed-in user's name is the button that leads to the sign-out question.
  ASSERT_TRUE(tap("anna"));
  ASSERT_TRUE(waitFor([&] { return TestDriver(*window).find("Are you sure you want to sign out?") != nullptr; }));
  ASSERT_TRUE(tap("OK"));
  ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));

  // Signing out counts as a cancel: the outcome holds a result marked as cancelled, not an error.
  ASSERT_TRUE(outcome->result);
  EXPECT_TRUE(outcome->result->wasCanceled);
  EXPECT_FALSE(vineSession->sessionIsOpen());
  EXPECT_FALSE(secureCache->fetchDataForKey(SBVineSession::userKey));
  EXPECT_FALSE(secureCache->fetchDataForKey(SBVineSession::credentialKey));
  EXPECT_TRUE(vineRequests("/api/posts").isEmpty());
}

TEST_F(SBVineScreensTest, VinesCaptchaRefusalTellsTheStepsInTheVineAppAndKeepsTheScreen) {
  vine.serve("/api/users/authenticate", annaOnVine);
  // The HTTP status is a plain 400; the 419 that selects the captcha text is in the JSON body.
  vine.serve("/api/posts", LocalHttpServer::Response{400,
                                                     R"({"code":419,"success":false,"error":"Captcha"})",
                                                     LocalHttpServer::Length::Announced,
                                                     0,
                                                     {{"Content-Type", "application/json"}}});
  // Leaves Vine as the one destination, so the refusal is the last step of this share.
  settings->setFeatureToSonbrix(false);
  std::optional<Outcome> outcome;
  dialog.shareToVineFromViewController(host, finishedVideo(), recordInto(outcome));
  signInOnVinesScreen();
  ASSERT_TRUE(waitFor([&] { return top<SBVinePostViewController>() != nullptr; }));
  auto* post = top<SBVinePostViewController>();

  post->didPressPostButton();
  ASSERT_TRUE(waitFor([&] { return TestDriver(*window).find("Share Error") != nullptr; }));
  const auto* alert = dynamic_cast<AlertController*>(window->topPresentedViewController());
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), QString::fromUtf8(sbVineCaptchaSteps));
  // The sharing state must be cleared after a refusal, or the post button could not serve for
  // another try.
  EXPECT_FALSE(post->isSharing());
  ASSERT_TRUE(tap("OK"));
  ASSERT_TRUE(waitFor([&] { return top<SBVinePostViewController>() == post; }));
  EXPECT_FALSE(outcome.has_value()) << "the screen stays for another try";

  // Until the user gives up, which ends the flow: no flow outlives its test.
  ASSERT_TRUE(tap("Cancel"));
  ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
  EXPECT_TRUE(outcome->result && outcome->result->wasCanceled);
}

TEST_F(SBVineScreensTest, ClosingTheSignInCancelsAndAFailureOtherThanCredentialsIsShown) {
  vine.serve("/api/users/authenticate", LocalHttpServer::Response{500, "{}"});
  std::optional<Outcome> outcome;
  dialog.shareToVineFromViewController(host, finishedVideo(), recordInto(outcome));
  signInOnVinesScreen();
  // The alert is presented by the navigation controller, which the host itself presents, hence the
  // two steps down.
  ASSERT_TRUE(waitFor([&] { return host->presentedViewController()->presentedViewController() != nullptr; }));
  EXPECT_FALSE(TestDriver(*window).find("Login Failed"));
  ASSERT_TRUE(tap("OK"));
  // The alert has to be gone before "Cancel" is tapped, so that the tap reaches the sign-in screen
  // beneath.
  ASSERT_TRUE(waitFor([&] { return host->presentedViewController()->presentedViewController() == nullptr; }));

  ASSERT_TRUE(tap("Cancel"));
  ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
  ASSERT_TRUE(outcome->result);
  EXPECT_TRUE(outcome->result->wasCanceled);
  EXPECT_FALSE(vineSession->sessionIsOpen());
  EXPECT_FALSE(host->presentedViewController());
}

}  // namespace
