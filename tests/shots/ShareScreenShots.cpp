// Screenshots of the service's post screen as the share dialog presents it over a
// host screen, signed in against the service's stand-in: with the public choice, and
// after choosing collaboration. Not a test: run it through scripts/shots
// ($VOCALYNE_SHOTS_DIR is the folder to write to).
#include "SonbrixKit/core/records/SBVideoContent.h"
#include "SonbrixKit/share/SBShareDialog.h"
#include "SonbrixKit/share/SBShareFeature.h"
#include "SonbrixKit/share/SBShareSignIn.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/render/WindowHost.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "tests/SonbrixKit/share/ShareStandIn.h"
#include "tests/shots/ShotFile.h"
#include "tests/support/RunLoop.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {

struct SignedInAlready : SBShareSignIn {
  platform::reactive::Signal authenticateWithSonbrix(const std::shared_ptr<platform::ui::ViewController>&) override {
    return platform::reactive::Signal::empty();
  }
};

class ShareScreenShots : public sonbrixtest::ShareStandInTest {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) GTEST_SKIP() << "no display to show a window on";
    SBShareFeature::install();
    window->setRootViewController(hostScreen);
    window->makeKeyAndVisible();
    showOnDisplay(host, window);
  }
  void TearDown() override {
    host.reset();
    SBScreenTable::shared().reset();
  }
  void shoot(const QString& name) {
    window->layoutIfNeeded();
    testsupport::runLoopFor(0.3);
    saveShot(*host, name);
  }

  std::shared_ptr<platform::ui::Window> window =
      std::make_shared<platform::ui::Window>(QRectF(QPointF(), platform::ui::Window::phoneSize));
  std::shared_ptr<platform::ui::ViewController> hostScreen = std::make_shared<platform::ui::ViewController>();
  std::unique_ptr<platform::ui::WindowHost> host;
};

TEST_F(ShareScreenShots, ThePostScreenOfTheShareDialog) {
  signIn();
  settings->setShareOnlyToCategory(-1);
  auto content = videoContent();
  content->caption = QStringLiteral("Late night duet with the whole choir #vocalyne");
  content->thumbnailUrl = splitScreenPoster(home.path());
  SBShareDialog dialog(session, std::make_shared<SignedInAlready>());
  dialog.shareToSonbrixFromViewController(hostScreen, content, {});
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return hostScreen->presentedViewController() != nullptr; }));
  // The categories arrive from the stand-in while the screen shows.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return platform::ui::TestDriver(*window).find("Covers") != nullptr; }));
  shoot(QStringLiteral("share-post-screen"));
  ASSERT_TRUE(platform::ui::TestDriver(*window).tap(QStringLiteral("Collaboration")));
  shoot(QStringLiteral("share-post-collaboration"));
}

}  // namespace
