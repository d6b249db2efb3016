// Screenshots of the social root as the entry dialog builds it, in a real window:
// the tabs over the service's HTTPS stand-in and over no service, the library's
// information screen, and the featured-posts strip in a host screen with the
// section it opens. Not a test: run it through scripts/shots.
#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/feed/SBFeedFeature.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/root/SBSettingsViewController.h"
#include "SonbrixKit/root/SBSonbrixDialog.h"
#include "SonbrixKit/root/SBSonbrixFeedButton.h"
#include "SonbrixKit/social/screens/SBFeedNavigationController.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/render/WindowHost.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "tests/SonbrixKit/share/ShareStandIn.h"
#include "tests/shots/ShotFile.h"
#include "tests/support/EncodedPictures.h"
#include "tests/support/RunLoop.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Shows the social root, the information screen and the featured strip in one real window, with
// posts and pictures served locally. Each test gives the window a root controller, through launch
// or directly, and shoot lets it settle and saves it. What a screen loads is served before the
// screen is made, and slower content is awaited on the run loop before the picture. TearDown takes
// the root away before the window host goes, then resets the shared screen table.
class SocialRootShots : public sonbrixtest::ShareStandInTest {
 protected:
  void SetUp() override {
    // gtest still runs TearDown after a skip, so `host` may be null there.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) GTEST_SKIP() << "no display to show a window on";
    SBFeedFeature::install();
    window->makeKeyAndVisible();
    showOnDisplay(host, window);
  }
  void TearDown() override {
    window->setRootViewController(nullptr);
    host.reset();
    SBScreenTable::shared().reset();
  }
  void shoot(const QString& name) { saveSettledShot(driver, *window, *host, name); }
  // The provider lambda holds `over` by value and so keeps the model alive. The dialog lasts only
  // for this call, while the controller it built lives on in the window, replacing the earlier
  // root.
  std::shared_ptr<SBSonbrixTabBarController> launch(std::shared_ptr<SBSessionModel> over) {
    SBSonbrixDialog dialog([over] { return over; }, {});
    auto root = dialog.createFeedViewController(nullptr);
    window->setRootViewController(root);
    return root;
  }
  // Three featured posts with their pictures, as the service lists them.
  void serveFeatured() {
    // Three entries, matching the three rows the feed test waits for.
    const QList<std::pair<const char*, QColor>> posts{
        {"anna", QColor(70, 110, 160)}, {"ben", QColor(150, 90, 60)}, {"chloe", QColor(90, 140, 90)}};
    QJsonArray data;
    for (const auto& [owner, colour] : posts) {
      // The id also names the picture: "anna" gives p-anna, served at /thumbs/p-anna.png, and the
      // post's thumbnailUrl is the full address of that same path.
      const QString id = QStringLiteral("p-%1").arg(QString::fromLatin1(owner));
      server.serve("/thumbs/" + id + ".png", testsupport::encodedPicture({64, 64}, "PNG", colour));
      data.append(QJsonObject{{"videoID", id},
                              {"profileID", owner},
                              {"username", owner},
                              {"postType", "video"},
                              {"aspectRatio", "1:1"},
                              {"description", QStringLiteral("A duet by %1").arg(QString::fromLatin1(owner))},
                              {"thumbnailUrl", server.url("/thumbs/" + id + ".png").toString()}});
    }
    server.serve("/api/posts/featured", QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact));
  }

  // Declared before `driver`, whose initialiser dereferences it.
  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  std::unique_ptr<platform::ui::WindowHost> host;
  platform::ui::TestDriver driver{*window};
};

TEST_F(SocialRootShots, TheTabsOverTheServiceAndOverNone) {
  // Comes before launch, so the posts are there when the root first asks for them.
  serveFeatured();
  const auto root = launch(sessionModel);
  shoot("social-root-discover");
  ASSERT_TRUE(driver.tap(QStringLiteral("Feed")));
  // The feed is the bottom controller of the first tab's navigation stack.
  auto* stack = dynamic_cast<platform::ui::NavigationController*>(root->viewControllers().front().get());
  auto* feed = dynamic_cast<SBFeedViewController*>(stack->viewControllers().front().get());
  ASSERT_TRUE(feed);
  // The tap only switches tabs; the rows arrive later over HTTP, so the test waits for all three.
  ASSERT_TRUE(testsupport::runLoopUntil(
      [&] { return feed->tableView().dataSource()->numberOfRows(feed->tableView(), 0) == 3; }));
  // Rows can be there before their thumbnails, which load separately.
  testsupport::runLoopFor(1.0);
  shoot("social-root-feed");

  // The empty registry has no session and no provider, which gives the root without a service. The
  // window holds the new root, so the returned pointer can be dropped.
  launch(SBSessionModel::create(std::make_shared<SBRegistry>()));
  shoot("social-root-no-service");
}

TEST_F(SocialRootShots, TheInformationScreen) {
  // Set before the screen is created, so that a version read from the application is the same on
  // every run.
  QGuiApplication::setApplicationVersion(QStringLiteral("2.4"));
  auto navigation = std::make_shared<SBFeedNavigationController>(SBSettingsViewController::create());
  window->setRootViewController(navigation);
  shoot("social-information");
}

TEST_F(SocialRootShots, TheFeaturedStripInAHostAndTheSectionItOpens) {
  // Hues run from 40 to 320 in steps of 40, within the 0 to 359 that fromHsv accepts; a ninth
  // picture would need 360.
  for (int number = 1; number <= 8; ++number) {
    server.serve(QStringLiteral("/static/FeedImage%1.jpg").arg(number),
                 testsupport::encodedPicture({96, 96}, "JPG", QColor::fromHsv(number * 40, 140, 200)));
  }
  // Stored before the strips are made, so they find the local address from the start. It ends in a
  // slash, so a file name can follow directly.
  platform::foundation::UserDefaults::standard().setObject(server.url("/static/").toString(),
                                                           QStringLiteral("co.sonbrix.config.staticImageBaseURL"));
  auto hostScreen = std::make_shared<platform::ui::ViewController>();
  hostScreen->view().setBackgroundColor(QColor(40, 40, 44));
  window->setRootViewController(hostScreen);
  // The two containers do not overlap: this one spans 80 to 250 down the screen, the dark one 300
  // to 420.
  auto light = std::make_shared<platform::ui::View>(QRectF(10, 80, 355, 170));
  auto dark = std::make_shared<platform::ui::View>(QRectF(10, 300, 355, 120));
  hostScreen->view().addSubview(light);
  hostScreen->view().addSubview(dark);
  // The strip gets a plain pointer to this local, so it must still exist when the tap below opens
  // the section.
  SBSonbrixDialog dialog([this] { return sessionModel; }, {});
  const auto lightStrip = SBSonbrixFeedButton::addFeedButton(*hostScreen, light);
  // Only this strip is given the dialog, as it is the one tapped.
  lightStrip->setDialog(&dialog);
  const auto darkStrip = SBSonbrixFeedButton::addFeedButton(*hostScreen, dark);
  darkStrip->setThemeTintColor(1);
  darkStrip->setThemeColor(QColor(20, 20, 24));
  // Takes the dark strip through disappearing and then appearing, without animation, after its
  // colours are set; it ends in the appeared state.
  for (bool appearing : {false, true}) {
    darkStrip->beginAppearanceTransition(appearing, false);
    darkStrip->endAppearanceTransition();
  }
  testsupport::runLoopFor(1.0);
  shoot("featured-strip");
  ASSERT_TRUE(driver.tap(lightStrip->featurePostLabel()));
  // The section is presented after the tap returns or during it; waiting covers both before the
  // picture is taken.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return hostScreen->presentedViewController() != nullptr; }));
  shoot("featured-strip-opens-section");
}

}  // namespace
