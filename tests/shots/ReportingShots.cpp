// A screenshot of the report screen with the reasons the service's HTTPS stand-in
// answers, through a session whose API manager talks to it over the real provider
// and HTTP client. Not a test: run it through scripts/shots.
#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/core/api/SBSessionCache.h"
#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/foundation/SBCache.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/net/SBOAuthHelper.h"
#include "SonbrixKit/core/net/SBSonbrixProvider.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBModelFactory.h"
#include "SonbrixKit/social/screens/SBKitScreens.h"
#include "SonbrixKit/social/screens/SBReportReasonsModel.h"
#include "SonbrixKit/social/screens/SBReportReasonsViewModel.h"
#include "SonbrixKit/social/screens/SBReportingViewController.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/reactive/QueueScheduler.h"
#include "platform/security/KeychainStore.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/render/WindowHost.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "tests/shots/ShotFile.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestTlsIdentity.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// Puts the report screen on a real display with reasons fetched over HTTPS from a server in this
// process. SetUp ties a session, its registry and a provider aimed at that server together,
// derives the session model from the registry and shows the window. The test serves the reasons
// first, then has the view manager present the view model, and takes the picture only once the
// screen holds a filled list. The server, settings and caches are fixture members because the
// session keeps using them after SetUp returns.
class ReportingShots : public testsupport::TemporaryHomeTest {
 protected:
  // Runs after the members are built and before SetUp, so the authority is already trusted when
  // SetUp creates the HTTP client.
  ReportingShots() { identity.trustAuthority(); }

  void SetUp() override {
    // Skipping leaves SetUp here and passes over the test body, but gtest still calls TearDown,
    // which therefore has to cope with members that were never filled.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) GTEST_SKIP() << "no display to show a window on";
    SBModelFactory::installForSessionModels();
    SBKitScreens::install();
    const auto main = platform::reactive::QueueScheduler::onMainQueue();
    SBSession::Environment environment{&settings, &secureCache,
                                       std::make_shared<platform::security::KeychainStore>(QXKUser::defaultKeychain()),
                                       main, QStringList()};
    // The callback works with `started`, since the member `session` is assigned only after start
    // has returned.
    session = SBSession::start(environment, [this](const std::shared_ptr<SBSession>& started) {
      // The provider's base address ends in /api while the HTTP client gets the server's root,
      // which is why the test serves its reasons under /api/report/post/reasons.
      auto provider = std::make_shared<SBSonbrixProvider>(
          server.url("/api").toString(), std::make_shared<SBHTTPClient>(server.url("/")),
          std::make_shared<SBOAuthManager>(std::make_shared<SBOAuthHelper>(
              std::make_shared<SBOAuthConfiguration>(QStringLiteral("client-token"), QString()))));
      auto registry = std::make_shared<SBRegistry>();
      registry->setSession(started);
      registry->setSessionCache(cache);
      registry->setProvider(provider);
      registry->setSettings(&settings);
      // Shares the provider, cache and settings with the registry, so both work on the same state.
      registry->setSonbrixManager(std::make_shared<SBSonbrixManager>(provider, nullptr, started, cache,
                                                                     std::make_shared<SBRequestBuilder>(), settings));
      return registry;
    });
    sessionModel = SBSessionModel::create(session->registry());
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    // Stays last: a fatal failure in the helper returns from the helper alone, and gtest then
    // leaves out the test body because SetUp failed.
    showOnDisplay(host, window);
  }
  void TearDown() override {
    // Null when the test was skipped or stopped before it made the manager.
    if (manager) manager->dismissAll();
    // Gives the dismissal time on the run loop while the window host still exists.
    testsupport::runLoopFor(0.2);
    // The screen table is shared by the whole process, so it is reset for the next test.
    SBScreenTable::shared().reset();
    host.reset();
  }
  void shoot(const QString& name) {
    // Animations end before the layout pass, and the short run afterwards lets the window draw,
    // because saveShot grabs what the display shows at that moment.
    platform::ui::TestDriver(*window).finishAnimations();
    window->layoutIfNeeded();
    testsupport::runLoopFor(0.3);
    saveShot(*host, name);
  }

  // Declared before the server, which takes its address: members are built in this order and
  // destroyed in reverse.
  testsupport::TestTlsIdentity identity;
  testsupport::LocalHttpServer server{&identity};
  // The session environment and the registry take this by address, so it stands above `session`
  // and is destroyed after it.
  SBSettings settings{platform::foundation::UserDefaults::standard()};
  SBCache secureCache{false};
  std::shared_ptr<SBSessionCache> cache = SBSessionCache::create();
  std::shared_ptr<SBSession> session;
  std::shared_ptr<SBSessionModel> sessionModel;
  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  std::shared_ptr<platform::ui::NavigationController> root =
      std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
  std::shared_ptr<SBViewManager> manager;
  std::unique_ptr<platform::ui::WindowHost> host;
};

TEST_F(ReportingShots, TheReportScreenWithTheServicesReasons) {
  // Served before the screen is presented, so the first request already finds an answer. Only the
  // fourth reason carries a reportUrl.
  server.serve("/api/report/post/reasons", R"({"data":[
      {"reasonId":1,"reason":"It's spam"},
      {"reasonId":2,"reason":"It's inappropriate: nudity, violence or hate speech that should not be on the service"},
      {"reasonId":3,"reason":"It uses my music without permission"},
      {"reasonId":4,"reason":"Something else","reportUrl":"https://sonbrix.example/report/"}]})");
  auto mediaPost = std::make_shared<SBMediaPost>();
  mediaPost->id = QStringLiteral("p1");
  auto post = std::make_shared<SBFeedPostModel>(mediaPost, sessionModel, false);
  manager = std::make_shared<SBViewManager>(root, false);
  auto reasons =
      std::make_shared<SBReportReasonsViewModel>(SBReportReasonsModel::forFeedPost(post, sessionModel), manager);
  reasons->setReportType(SBReportReasonsViewModel::Post);
  manager->presentViewModel(reasons);
  // Checks afresh on every pass, since the controller, the screen and its list may each still be
  // missing; an empty list counts as not loaded.
  ASSERT_TRUE(testsupport::runLoopUntil(
      [&] {
        const auto top = manager->currentTopController();
        auto* screen = top ? dynamic_cast<SBReportingViewController*>(top->topViewController()) : nullptr;
        return screen && screen->reportReasons() && !screen->reportReasons()->isEmpty();
      },
      10));
  // An expectation rather than an assertion, so the picture is still saved when the count is
  // wrong. A second load of the reasons would make it 2.
  EXPECT_EQ(server.requestCount("/api/report/post/reasons"), 1);
  shoot(QStringLiteral("reporting"));
}

}  // namespace
