// Screenshots of the outside networks' screens as the share dialog presents them
// over a host screen, against stand-ins of Vine and Instagram: Vine's sign-in, the
// Vine post screen with a channel chosen, the Instagram share screen signed in, and
// a service post's share sheet with its Instagram repost card.
// Not a test: run it through scripts/shots ($VOCALYNE_SHOTS_DIR is the folder to
// write to).
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/instagram/SBInstagram.h"
#include "SonbrixKit/instagram/SBInstagramFeature.h"
#include "SonbrixKit/share/SBShareFeature.h"
#include "SonbrixKit/share/SBShareModel.h"
#include "SonbrixKit/share/SBShareViewModel.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "SonbrixKit/vine/SBVineFeature.h"
#include "SonbrixKit/vine/SBVineSession.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "tests/SonbrixKit/share/ShareStandIn.h"
#include "tests/shots/ShotFile.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

using platform::ui::TestDriver;

namespace {

// Drives the sharing screens from end to end against local HTTP servers and saves a picture at
// chosen steps. SetUp installs the share, Vine and Instagram features and shows a host screen; the
// tests then start a share through the dialog or a view manager and move on by tapping labels.
// Because answers arrive through the event loop, a test waits with shows() for a text before it
// taps or shoots. TearDown withdraws the installed objects, which belong to the fixture.
class OutsideNetworkShots : public sonbrixtest::ShareStandInTest {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) GTEST_SKIP() << "no display to show a window on";
    SBShareFeature::install();
    SBVineFeature::install(vineSession);
    SBInstagramFeature::install(instagram);
    window->setRootViewController(hostScreen);
    window->makeKeyAndVisible();
    showOnDisplay(host, window);
    // These two answers are ready before any test starts: the sign-in returns the name anna and a
    // key, and the featured channels give Comedy and Music to choose from.
    vine.serve("/api/users/authenticate",
               R"({"success":true,"data":{"username":"anna","userId":4711,"key":"K-anna"}})");
    vine.serve("/api/channels/featured",
               R"({"data":{"records":[{"channelId":7,"channel":"Comedy"},{"channelId":9,"channel":"Music"}]}})");
  }
  void TearDown() override {
    // The host window goes first, while the view window it displays is still alive.
    host.reset();
    // The installed features outlive a single test, so each is given null in place of this
    // fixture's object.
    SBVineFeature::install(nullptr);
    SBInstagramFeature::install(nullptr);
    SBScreenTable::shared().reset();
  }
  void shoot(const QString& name) {
    // Animations are ended and the layout settled before the event loop gets 0.3 seconds to paint;
    // a shot taken sooner could show a half-finished transition.
    TestDriver(*window).finishAnimations();
    window->layoutIfNeeded();
    testsupport::runLoopFor(0.3);
    saveShot(*host, name);
  }
  bool shows(const QString& text) {
    // Polls until the text turns up and returns false if the wait runs out, so callers wrap it in
    // an assertion. Animations are finished on each pass, as a screen may start sliding in between
    // two passes.
    return testsupport::runLoopUntil([&] {
      TestDriver driver(*window);
      driver.finishAnimations();
      return driver.find(text) != nullptr;
    });
  }

  // The server comes before the session in the member order because the session's initialiser asks
  // it for addresses.
  testsupport::LocalHttpServer vine{&identity};
  std::shared_ptr<SBVineSession> vineSession =
      SBVineSession::create({vine.url("/api"), vine.url("/"), "vine.test"}, *secureCache);
  std::shared_ptr<SBInstagram> instagram =
      std::make_shared<SBInstagram>(SBInstagramConfiguration{"client-1", QUrl("https://vocalyne.test/ig"),
                                                             server.url("/v1"), server.url("/").authority()},
                                    *secureCache);
  std::shared_ptr<platform::ui::Window> window =
      std::make_shared<platform::ui::Window>(QRectF(QPointF(), platform::ui::Window::phoneSize));
  std::shared_ptr<platform::ui::ViewController> hostScreen = std::make_shared<platform::ui::ViewController>();
  std::unique_ptr<platform::ui::WindowHost> host;
  SBShareDialog dialog{session, nullptr};
};

TEST_F(OutsideNetworkShots, VineSignInAndPostScreens) {
  auto content = videoContent();
  content->caption = QStringLiteral("Late night duet #vocalyne");
  dialog.shareToVineFromViewController(hostScreen, content, {});
  // Nobody is signed in to Vine yet, so the share begins with the sign-in form instead of the post
  // screen.
  ASSERT_TRUE(shows("Email"));
  TestDriver driver(*window);
  ASSERT_TRUE(driver.typeInto("Email", "anna@example.com"));
  ASSERT_TRUE(driver.typeInto("Password", "secret"));
  ASSERT_TRUE(driver.tap("How to setup an email for Vine"));
  shoot(QStringLiteral("vine-sign-in"));

  // The typed address and password go to the local server, which gives its prepared answer
  // whatever they are.
  ASSERT_TRUE(driver.tap("Sign In"));
  ASSERT_TRUE(shows("Add to channel"));
  ASSERT_TRUE(TestDriver(*window).tap("Add to channel"));
  ASSERT_TRUE(shows("Comedy"));
  shoot(QStringLiteral("vine-channels"));
  ASSERT_TRUE(TestDriver(*window).tap("Comedy"));
  // Choosing a channel leads back to the post screen, where the name from the sign-in answer is
  // awaited before the shot.
  ASSERT_TRUE(shows("anna"));
  shoot(QStringLiteral("vine-post-screen"));
}

TEST_F(OutsideNetworkShots, InstagramShareScreenSignedIn) {
  // A token put in the cache beforehand stands for an earlier sign-in, so no web login has to be
  // driven.
  secureCache->cacheData(QByteArray("tok"), SBInstagram::tokenKey);
  server.serve("/v1/users/self", R"({"data":{"id":"17","username":"anna_sings"}})");
  ASSERT_TRUE(testsupport::runLoopUntil([&] {
    bool done = false;
    instagram->authenticateUser(nullptr).subscribe({{}, [&](const auto&) { done = true; }, [&] { done = true; }});
    testsupport::runLoopFor(0.5);
    return done;
  }));
  settings->setFeatureToSonbrix(true);
  auto content = videoContent();
  content->caption = QStringLiteral("Late night duet #vocalyne");
  dialog.shareToInstagramFromViewController(hostScreen, content, {});
  // This name occurs only in the served profile, so seeing it shows that the answer has reached
  // the screen.
  ASSERT_TRUE(shows("anna_sings"));
  shoot(QStringLiteral("instagram-share-screen"));
}

TEST_F(OutsideNetworkShots, PostShareSheetAndInstagramRepostCard) {
  // The stored permission is set before the shared library is reset, so the library made
  // afterwards starts out authorised and no permission question gets in the way.
  platform::foundation::UserDefaults::standard().setInteger(
      static_cast<int>(platform::photos::AuthorizationStatus::Authorized),
      platform::photos::PhotoLibrary::authorizationStatusKey);
  platform::photos::PhotoLibrary::resetShared();
  // Declares the scheme openable, as if the Instagram app were installed on the device.
  platform::ui::Application::shared().setOpenableSchemes({QStringLiteral("instagram")});
  QImage picture(300, 300, QImage::Format_RGB32);
  picture.fill(QColor(40, 90, 160));
  QByteArray png;
  QBuffer buffer(&png);
  // The picture is encoded straight into the byte array, which then serves as both the thumbnail
  // and the full photo.
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  server.serve("/thumbs/p1.png", png);
  server.serve("/photos/p1.png", png);
  auto post = std::make_shared<SBMediaPost>();
  post->pageUrl = QUrl("https://sonbrix.test/p/p1");
  post->postType = QStringLiteral("photo");
  post->thumbnailUrl = server.url("/thumbs/p1.png");
  post->videoUrl = server.url("/photos/p1.png");

  auto feed = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
  // The plain host screen from SetUp is replaced by a navigation controller, which the view
  // manager uses to present the sheet.
  window->setRootViewController(feed);
  const auto manager = std::make_shared<SBViewManager>(feed, false);
  const auto share = std::make_shared<SBShareViewModel>(std::make_shared<SBShareModel>(post, sessionModel), manager);
  manager->action(share, {}).subscribe({});
  ASSERT_TRUE(shows("Instagram"));
  shoot(QStringLiteral("post-share-sheet"));
  ASSERT_TRUE(TestDriver(*window).tap("Instagram"));
  ASSERT_TRUE(shows("Repost"));
  // Both texts are awaited because the confirmation lies over the card, and the shot needs the two
  // together.
  ASSERT_TRUE(shows("OK")) << "the confirmation over the card";
  shoot(QStringLiteral("instagram-repost-confirmation"));
  // Drops the authorised library so that a later test does not pick it up.
  platform::photos::PhotoLibrary::resetShared();
}

}  // namespace
