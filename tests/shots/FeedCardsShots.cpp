// Screenshots of a post's cards and the follow button in a real window: the privacy
// card of a public post, the delete confirmation, the two looks of the follow
// button, and the explore banner over the pull-to-refresh indicator. The program's own feed wiring builds the cards.
// Not a test: run it through scripts/shots, which gives it a virtual display and the folder to write to
// ($VOCALYNE_SHOTS_DIR).
#include "SonbrixKit/core/SBMediaPost.h"
#include "SonbrixKit/feed/SBFeedFeature.h"
#include "SonbrixKit/feed/SBFollowButton.h"
#include "SonbrixKit/feed/SBPostDeleteViewModel.h"
#include "SonbrixKit/feed/SBPostPrivacyViewModel.h"
#include "SonbrixKit/social/QXExploreBackRefreshView.h"
#include "SonbrixKit/social/QXMenuExploreButton.h"
#include "SonbrixKit/social/SBColorExtensions.h"
#include "SonbrixKit/social/SBFeedPostModel.h"
#include "SonbrixKit/social/SBScreenTable.h"
#include "SonbrixKit/social/SBViewManager.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/render/WindowHost.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "tests/support/RunLoop.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

using platform::ui::NavigationController;
using platform::ui::View;
using platform::ui::ViewController;

// A feed-like screen under the cards: a titled page with some text.
class Backdrop : public ViewController {
 public:
  void viewDidLoad() override {
    setTitle(QStringLiteral("Feed"));
    view().setBackgroundColor(sbFeedLightBackgroundColor());
    auto text = std::make_shared<platform::ui::Label>(QRectF(20, 120, 335, 60));
    text->setText(QStringLiteral("anna's duet - 3 collaborators"));
    view().addSubview(text);
  }
};

class FeedCardsShots : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) GTEST_SKIP() << "no display to show a window on";
    SBFeedFeature::install();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    host = std::make_unique<platform::ui::WindowHost>(window);
    host->setTitle(QStringLiteral("Vocalyne"));
    host->show();
    ASSERT_TRUE(driver.waitFor([&] { return host->isExposed(); }));
  }
  void TearDown() override {
    manager->dismissAll();
    testsupport::runLoopFor(0.2);
    host.reset();
    SBScreenTable::shared().reset();
  }
  void shoot(const QString& name) {
    driver.finishAnimations();
    window->layoutIfNeeded();
    testsupport::runLoopFor(0.3);
    const QString folder = qEnvironmentVariable("VOCALYNE_SHOTS_DIR", QDir::currentPath());
    const QImage shown = host->screen()->grabWindow(host->winId()).toImage();
    ASSERT_FALSE(shown.isNull()) << name.toStdString();
    ASSERT_TRUE(shown.save(folder + "/" + name + ".png")) << folder.toStdString();
  }
  std::shared_ptr<SBFeedPostModel> publicPost() {
    auto record = std::make_shared<SBMediaPost>();
    record->id = QStringLiteral("p1");
    record->featured = true;
    return std::make_shared<SBFeedPostModel>(record, nullptr, false);
  }

  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  std::shared_ptr<NavigationController> root = std::make_shared<NavigationController>(std::make_shared<Backdrop>());
  std::shared_ptr<SBViewManager> manager = std::make_shared<SBViewManager>(root, false);
  platform::ui::TestDriver driver{*window};
  std::unique_ptr<platform::ui::WindowHost> host;
};

TEST_F(FeedCardsShots, ThePrivacyCardAndTheDeleteConfirmation) {
  manager->presentViewModel(std::make_shared<SBPostPrivacyViewModel>(publicPost(), manager));
  ASSERT_TRUE(driver.waitFor([&] { return driver.find(QStringLiteral("Anyone can view or search")) != nullptr; }));
  shoot(QStringLiteral("post-privacy"));
  ASSERT_TRUE(driver.tap(QStringLiteral("Private")));
  shoot(QStringLiteral("post-privacy-private-ticked"));
  ASSERT_TRUE(driver.tap(QStringLiteral("Cancel")));
  ASSERT_TRUE(driver.waitFor([&] { return window->topPresentedViewController() == root.get(); }));

  manager->presentViewModel(std::make_shared<SBPostDeleteViewModel>(publicPost(), manager));
  ASSERT_TRUE(driver.waitFor([&] { return driver.find(QStringLiteral("Yes")) != nullptr; }));
  shoot(QStringLiteral("post-delete-confirmation"));
}

TEST_F(FeedCardsShots, TheFollowButtonsTwoLooks) {
  auto follow = std::make_shared<SBFollowButton>(QRectF(40, 200, 110, 30));
  auto following = std::make_shared<SBFollowButton>(QRectF(200, 200, 110, 30));
  following->setFollowing(true);
  root->topViewController()->view().addSubview(follow);
  root->topViewController()->view().addSubview(following);
  shoot(QStringLiteral("follow-buttons"));
}

TEST_F(FeedCardsShots, TheExploreBannerOverTheRefreshIndicator) {
  View& page = root->topViewController()->view();
  page.addSubview(std::make_shared<QXMenuExploreButton>(QRectF(0, 200, 375, 130)));
  page.addSubview(std::make_shared<QXExploreBackRefreshView>(QRectF(0, 360, 375, 80)));
  shoot(QStringLiteral("explore-banner-and-refresh"));
}

}  // namespace
