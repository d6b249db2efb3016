// The social root as the program builds it through the entry dialog, in a window,
// over the service's HTTPS stand-in or over no service at all.
#include "SonbrixKit/account/SBAccountFeature.h"
#include "SonbrixKit/account/SBAuthenticationViewController.h"
#include "SonbrixKit/activity/SBActivitiyViewController.h"
#include "SonbrixKit/activity/SBActivityTabViewModel.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/core/net/SBServiceConfiguration.h"
#include "SonbrixKit/core/session/SBAppLink.h"
#include "SonbrixKit/core/session/SBMusicTagRequest.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/feed/SBFeedFeature.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/feed/SBPostNeighbourViewModels.h"
#include "SonbrixKit/root/SBSocialTabPlaceholder.h"
#include "SonbrixKit/root/SBSonbrixDialog.h"
#include "SonbrixKit/social/screens/SBFeedNavigationController.h"
#include "SonbrixKit/social/screens/SBWebViewController.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/reactive/Scheduler.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/NavigationItem.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "tests/SonbrixKit/root/RootTest.h"
#include "tests/SonbrixKit/share/ShareStandIn.h"
#include "tests/support/RunLoop.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

using platform::ui::NavigationController;
using platform::ui::ViewController;

// Puts roots into one visible window with a host that records what it is asked for, so tests can
// compare calls, presented screens and tabs. The server, settings, analytics and sessions used
// below are inherited.
class SocialRootTest : public ShareStandInTest {
 protected:
  SocialRootTest() {
    SBFeedFeature::install();
    window->makeKeyAndVisible();
  }
  ~SocialRootTest() override {
    // The root leaves the window first, then the shared screen table is emptied. That table is
    // common to the whole process, so entries left in it would reach the next test.
    window->setRootViewController(nullptr);
    SBScreenTable::shared().reset();
  }

  // The window's root, built and shown as at launch.
  std::shared_ptr<SBSonbrixTabBarController> launch(std::shared_ptr<SBSessionModel> over,
                                                    SBSonbrixTabBarController::CompletedLoad completed = {}) {
    // The dialog lives only for this call, while the root goes on without it. Its factory hands
    // back the given session instead of making one, so a test can finish or cancel the very
    // session the root listens to. Launching again replaces the window's earlier root, which the
    // tests with several cases rely on.
    SBSonbrixDialog dialog([over] { return over; }, {});
    auto root = dialog.createFeedViewController(host, std::move(completed));
    window->setRootViewController(root);
    return root;
  }
  std::shared_ptr<SBSonbrixTabBarController> launch() { return launch(sessionModel); }

  // The featured list as the service sends it: one video post per id.
  static QByteArray featuredPage(const QStringList& ids) {
    QJsonArray posts;
    for (const QString& id : ids)
      posts.append(QJsonObject{{"videoID", id}, {"username", "ben"}, {"postType", "video"}});
    return QJsonDocument(QJsonObject{{"data", posts}}).toJson(QJsonDocument::Compact);
  }
  // Runs the loop until the root presents a screen titled `title`.
  static bool presents(SBSonbrixTabBarController& root, const QString& title) {
    return testsupport::runLoopUntil(
        [&] { return root.presentedViewController() && root.presentedViewController()->title() == title; });
  }
  // A dismissal need not be over when dismiss returns, so tests wait for this before they present
  // or tap again.
  static bool presentsNothing(SBSonbrixTabBarController& root) {
    return testsupport::runLoopUntil([&] { return root.presentedViewController() == nullptr; });
  }
  // Gives the bottom screen of a tab's stack, whatever has been pushed above it, or null when the
  // tab holds no navigation stack. The stack must have at least one screen.
  static ViewController* tabScreen(SBSonbrixTabBarController& root, int tab) {
    auto* stack = dynamic_cast<NavigationController*>(root.viewControllers().at(tab).get());
    return stack ? stack->viewControllers().front().get() : nullptr;
  }

  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  platform::ui::TestDriver driver{*window};
  std::shared_ptr<roottest::RecordingHost> host = std::make_shared<roottest::RecordingHost>();
};

TEST_F(SocialRootTest, OpensOnDiscoverAlthoughBuiltOnTheFeedTabAndCountsOnlyTheFeed) {
  const auto root = launch();
  EXPECT_EQ(root->selectedIndex(), SBSonbrixTabBarController::DiscoverTab);
  EXPECT_FALSE(root->isFirstTimeLoad());
  ASSERT_TRUE(driver.tap(QStringLiteral("Profile")));
  EXPECT_EQ(root->selectedIndex(), SBSonbrixTabBarController::ProfileTab);
  // The Profile event is the last one caused, so waiting for it gives the earlier ones time to
  // arrive before they are counted. The one feed event comes from building the root on the Feed
  // tab; the move to Discover must leave none.
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return analytics->events("[SB]Tab User Profile").size() == 1; }));
  EXPECT_EQ(analytics->events("[SB]Tab User Feed").size(), 1);
  EXPECT_TRUE(analytics->events("[SB]Tab Discover").isEmpty());
}

TEST_F(SocialRootTest, TheMakeTabNeverSelectsButBringsUpTheHostsStudioEveryTime) {
  const auto root = launch();
  // The second round shows that the tab still works after a studio has been closed. The selection
  // has to read Discover each time, and the recorded make calls grow from one to two.
  for (int pick = 1; pick <= 2; ++pick) {
    auto* make = driver.findByLabel(QStringLiteral("Record Video"));
    ASSERT_TRUE(make);
    ASSERT_TRUE(driver.tap(*make));
    EXPECT_TRUE(presents(*root, "make:")) << "pick " << pick;
    EXPECT_EQ(root->selectedIndex(), SBSonbrixTabBarController::DiscoverTab);
    EXPECT_EQ(host->calls.filter("make:").size(), pick);
    // Without waiting for the studio to go, the next round's check would be met by the studio of
    // this one.
    root->dismiss(false);
    ASSERT_TRUE(presentsNothing(*root));
  }
  // The order counts too: the host is asked for the studio screen before it is told the result,
  // once per pick.
  EXPECT_EQ(host->calls, QStringList({"make:", "result", "make:", "result"}));
}

TEST_F(SocialRootTest, AFirstAppearanceBlockThatFindsARecordingOpensTheStudioOnce) {
  int runs = 0;
  // The block answers true on each run, since the count is above zero from the first increment. A
  // second run would therefore bring up a second studio, and both counts below would show it.
  const auto root = launch(sessionModel, [&] { return ++runs > 0; });
  EXPECT_TRUE(presents(*root, "make:"));
  root->dismiss(false);
  // Calling this by hand plays the root's return after the studio has closed. The block belongs to
  // the first appearance alone and must not run again.
  root->viewDidAppear(false);
  // Nothing is expected to happen, so there is no condition to wait for. The loop runs for a fixed
  // time to let an unwanted second studio show itself.
  testsupport::runLoopFor(0.05);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(host->calls.filter("make:").size(), 1);

  int quietRuns = 0;
  // This block can never answer true, as a count that starts at zero and goes up is not below
  // zero. It has to run once all the same, and the root then stays on Discover with nothing over
  // it.
  const auto quiet = launch(SBSessionModel::create(session->registry()), [&] { return ++quietRuns < 0; });
  testsupport::runLoopFor(0.05);
  EXPECT_EQ(quietRuns, 1);
  EXPECT_FALSE(quiet->presentedViewController());
  EXPECT_EQ(quiet->selectedIndex(), SBSonbrixTabBarController::DiscoverTab);
}

// What the host is asked for, and what shows over the root, per result of the root's session.
TEST_F(SocialRootTest, EachSessionResultReachesTheHostAsTheRoutingTableSays) {
  // An empty completion is enough, because only the kind of request decides the route. The case
  // below wraps it as a pointer to its base class, since a QVariant keeps the exact type it is
  // made from and would not match the derived one.
  struct TagRequest : SBMusicTagRequest {
    SBSessionDelegate::MusicTagCompletion completedTag() const override { return {}; }
  };
  // Each link carries the same post id, so the recorded call shows both which method of the host
  // was reached and that the id came with it, as in "open:p9".
  const auto link = [](SBAppLink::Type type) {
    return QVariant::fromValue(std::make_shared<const SBAppLink>(type, QStringLiteral("p9"), QUrl()));
  };
  // An empty title means that nothing may show over the root. Opening a post reaches the host but
  // presents nothing, while a cancelled session asks for a studio without a post, just as the make
  // tab does. A link of another type or an unknown value gives the host the result alone.
  const struct {
    const char* name;
    QVariant result;
    QStringList calls;
    QString presented;
  } cases[] = {
      {"open", link(SBAppLink::open), {"open:p9", "result"}, {}},
      {"make", link(SBAppLink::make), {"make:p9", "result"}, "make:p9"},
      {"import", link(SBAppLink::importPost), {"import:p9", "result"}, "import:p9"},
      {"collaborate", link(SBAppLink::collaborate), {"collaborate:p9", "result"}, "collaborate:p9"},
      {"another type", link(SBAppLink::none), {"result"}, {}},
      {"music tag",
       QVariant::fromValue(std::shared_ptr<SBMusicTagRequest>(std::make_shared<TagRequest>())),
       {"tag:", "result"},
       "tag:"},
      {"cancelled", QVariant::fromValue(SBSessionError::userCanceledAction()), {"make:", "result"}, "make:"},
      {"anything else", QVariant(QStringLiteral("done")), {"result"}, {}},
  };
  for (const auto& routed : cases) {
    // Calls of the case before are dropped, and each case finishes a session model of its own
    // under a new root.
    host->calls.clear();
    const auto root = launch(SBSessionModel::create(session->registry()));
    root->sessionModel()->finishSessionWithResult(routed.result);
    // Some cases expect no screen at all, so a fixed wait is used for all of them instead of a
    // condition.
    testsupport::runLoopFor(0.05);
    EXPECT_EQ(host->calls, routed.calls) << routed.name;
    const auto* presented = root->presentedViewController();
    // A root with nothing over it reads as an empty title, so one comparison covers both kinds of
    // case.
    EXPECT_EQ(presented ? presented->title() : QString(), routed.presented) << routed.name;
  }
}

TEST_F(SocialRootTest, WithNoServiceEveryTabSaysSoInsteadOfLoading) {
  const auto root = launch(SBSessionModel::create(std::make_shared<SBRegistry>()));
  // Index 2 is left out: it is the make tab, which brings up the studio and is never selected.
  for (int tab : {0, 1, 3, 4}) {
    auto* notice = dynamic_cast<SBSocialTabPlaceholder*>(tabScreen(*root, tab));
    ASSERT_TRUE(notice) << "tab " << tab;
    EXPECT_EQ(notice->notice(), SBSocialTabPlaceholder::unreachableNotice());
  }
  // The tabs' own text is not enough; the notice also has to be found in the window, where the
  // opening tab shows it.
  ASSERT_TRUE(driver.findByText(SBSocialTabPlaceholder::unreachableNotice()));
}

TEST_F(SocialRootTest, TheNoticeOfNoServiceNamesWhatToConfigureAndThatWorks) {
  const QString notice = SBSocialTabPlaceholder::unreachableNotice();
  EXPECT_TRUE(notice.startsWith("The Sonbrix service is not set up.")) << notice.toStdString();
  // The notice sends its reader to a key in the shipped configuration, so the file itself is
  // opened to make sure the key is there.
  QFile shipped(platform::foundation::Bundle::main().pathForResource("sonbrix", "json", "config"));
  ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QJsonDocument::fromJson(shipped.readAll()).object().contains("apiBaseURL"));
  ASSERT_TRUE(notice.contains("\"apiBaseURL\" in resources/config/sonbrix.json"));

  ASSERT_TRUE(notice.contains("VOCALYNE_SONBRIX_APIBASEURL"));
  // The variable belongs to the whole process, so it is set just for this load and removed before
  // the value is checked. Otherwise later tests would read it as their configuration.
  qputenv("VOCALYNE_SONBRIX_APIBASEURL", "https://127.0.0.1:9/api");
  const QString configured = SBServiceConfiguration::load(platform::foundation::UserDefaults::standard()).apiBaseURL;
  qunsetenv("VOCALYNE_SONBRIX_APIBASEURL");
  EXPECT_EQ(configured, "https://127.0.0.1:9/api");
}

TEST_F(SocialRootTest, TheFeedTabListsTheFeaturedPostsForSomeoneSignedOut) {
  // The answer has to be in place before the launch, because the tabs may ask as soon as they are
  // built. No one is signed in here, and the two ids become the two rows awaited below.
  server.serve("/api/posts/featured", featuredPage({"f1", "f2"}));
  const auto root = launch();
  ASSERT_TRUE(driver.tap(QStringLiteral("Feed")));
  auto* feed = dynamic_cast<SBFeedViewController*>(tabScreen(*root, SBSonbrixTabBarController::FeedTab));
  ASSERT_TRUE(feed);
  ASSERT_TRUE(testsupport::runLoopUntil(
      [&] { return feed->tableView().dataSource()->numberOfRows(feed->tableView(), 0) == 2; }));
  // The Discover grid asks on its own time, which on a busy machine can come after the feed's rows.
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return server.requestCount("/api/posts/featured") >= 2; }));
  // The wait above ends at two or more requests, so this exact count also catches an extra one
  // that has come in by then.
  EXPECT_EQ(server.requestCount("/api/posts/featured"), 2)
      << "once for the Feed tab's list, once for the Discover tab's grid, which leads with the featured posts";
}

namespace {
// The mean colour of the strongly coloured pixels of `area`, or an invalid colour when none are.
QColor meanStrongColour(const QImage& image, const QRect& area) {
  // Greys, white and dark pixels are skipped: on Qt's scale of 0 to 255, a pixel needs a
  // saturation of at least 150 and a value of at least 100. What is left is mostly the tinted
  // drawing, without its pale edges. The area has to lie inside the image, and its last row and
  // column are included.
  double red = 0, green = 0, blue = 0;
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor colour = image.pixelColor(x, y);
      if (colour.hsvSaturation() < 150 || colour.value() < 100) continue;
      red += colour.red();
      green += colour.green();
      blue += colour.blue();
      ++count;
    }
  }
  // With no pixel counted the division would be by zero, so an invalid colour is returned and the
  // caller tests for it.
  return count ? QColor(int(red / count), int(green / count), int(blue / count)) : QColor();
}
}  // namespace

TEST_F(SocialRootTest, EveryTabShowsItsBarInOnePlaceAndTheSelectedTabInOneColour) {
  server.serve("/api/posts/featured", featuredPage({"f1"}));
  const auto root = launch();
  // The tabs share the width equally. With five tabs in a window 375 wide, each gets 75, and tab 3
  // starts at 225.
  const double tabWidth = window->bounds().width() / root->viewControllers().size();
  const double barTop = window->bounds().height() - platform::ui::TabBarController::barHeight;
  // The first tab visited sets the bar's place, and the others must match it exactly.
  std::optional<QRectF> firstBar;
  for (const auto& [tab, name] : std::vector<std::pair<int, QString>>{{0, "Feed"}, {1, "Discover"}, {3, "Activity"}}) {
    ASSERT_TRUE(driver.tap(name));
    // Animations are finished and the layout is run before anything is measured, as a bar or tint
    // caught halfway would give a wrong place or a mixed colour.
    driver.finishAnimations();
    window->layoutIfNeeded();
    auto& stack = dynamic_cast<NavigationController&>(*root->viewControllers().at(tab));
    // Each bar is converted out of its own coordinates, where the rectangles of all stacks could
    // look alike even if one stood lower on the screen.
    const QRectF bar = stack.navigationBar().convertRect(stack.navigationBar().bounds(), nullptr);
    if (!firstBar) firstBar = bar;
    EXPECT_EQ(bar, *firstBar) << name.toStdString();

    const QImage shown = driver.screenshot();
    const int left = int(tab * tabWidth);
    // The icon is looked for in the top 30 units of the tab's slot and the title in 15 units from
    // 34 on, so neither colours the other's mean. Window units are used directly as pixel
    // positions, which needs a screenshot of one pixel per unit.
    const QColor icon = meanStrongColour(shown, QRect(left, int(barTop), int(tabWidth), 30));
    const QColor title = meanStrongColour(shown, QRect(left, int(barTop) + 34, int(tabWidth), 15));
    ASSERT_TRUE(icon.isValid() && title.isValid()) << name.toStdString();
    // Only the hues are compared, within 12 degrees, because smoothed edges change the brightness
    // and saturation of thin letters more than those of an icon.
    EXPECT_NEAR(icon.hsvHue(), title.hsvHue(), 12)
        << name.toStdString() << ": icon " << icon.name().toStdString() << ", title " << title.name().toStdString();
  }
}

TEST_F(SocialRootTest, TheHomeFeedsRadioButtonShowsOnlyWhereMusicAndStreamingAreOffered) {
  struct Case {
    bool hideMusicOptions;
    bool displayStreaming;
    bool button;
  };
  // The first case offers both and gets the button; each of the others changes a single setting,
  // so either one alone is shown to remove it.
  for (const Case c : {Case{false, true, true}, Case{false, false, false}, Case{true, true, false}}) {
    // The settings are written before the launch, so each new root is built under its own case.
    settings->setHideMusicOptions(c.hideMusicOptions);
    settings->setDisplayStreaming(c.displayStreaming);
    const auto root = launch();
    auto* feed = tabScreen(*root, SBSonbrixTabBarController::FeedTab);
    ASSERT_TRUE(feed);
    // Asking for the view loads it. The root opens on Discover, so the feed's screen may not have
    // been loaded before this.
    feed->view();
    const auto& radio = feed->navigationItem().leftBarButtonItem();
    EXPECT_EQ(radio != nullptr, c.button) << c.hideMusicOptions << c.displayStreaming;
    if (radio) {
      EXPECT_EQ(radio->accessibilityLabel(), "Radio");
    }
  }
}

TEST_F(SocialRootTest, TheRadioButtonOffersSignInToSomeoneSignedOutAndAsksTheRootForTheRadioOtherwise) {
  SBAccountFeature::install();
  settings->setDisplayStreaming(true);
  // The senders are kept as bare addresses, which are only compared and never followed.
  std::vector<const void*> radioAsked;
  const auto observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      SBFeedViewController::displayPlayRadioNotification, nullptr, nullptr,
      [&](const platform::foundation::Notification& notification) { radioAsked.push_back(notification.sender); });
  const auto root = launch();
  ASSERT_TRUE(driver.tap(QStringLiteral("Feed")));
  auto* feed = dynamic_cast<SBFeedViewController*>(tabScreen(*root, SBSonbrixTabBarController::FeedTab));
  ASSERT_TRUE(feed);

  feed->handleRadioDisplay();
  // Sign-in comes inside a navigation stack, so both the stack and the screen on top of it are
  // checked.
  ASSERT_TRUE(testsupport::runLoopUntil([&] {
    auto* stack = dynamic_cast<NavigationController*>(window->topPresentedViewController());
    return stack && dynamic_cast<SBAuthenticationViewController*>(stack->topViewController());
  })) << "signed out, the sign-in screen comes instead of the radio";
  EXPECT_TRUE(radioAsked.empty());
  EXPECT_TRUE(analytics->events(QStringLiteral("[SB]Displayed Radio")).isEmpty());
  window->topPresentedViewController()->dismiss(false);

  // The call is the same as before and only the sign-in has changed. The notification is checked
  // without a wait, so it has to be posted before the call returns, with the feed as its sender.
  signIn();
  feed->handleRadioDisplay();
  EXPECT_EQ(radioAsked, std::vector<const void*>{feed});
  // Analytics reach their delegate on the facade's own scheduler.
  ASSERT_TRUE(
      testsupport::runLoopUntil([&] { return analytics->events(QStringLiteral("[SB]Displayed Radio")).size() == 1; }));
  const auto shown = analytics->events(QStringLiteral("[SB]Displayed Radio"));
  EXPECT_EQ(shown[0].value("Container"), "FeedView");
  // Both sign-in hooks are static and would outlive this test, so they are emptied for the ones
  // that follow.
  SBFeedViewController::installSignInPresenter({});
  SBPostNeighbourViewModels::installSignIn({});
}

TEST_F(SocialRootTest, WhatThePresentedScreenIsDecidesHowItClosesBeforeTheNextShows) {
  const auto root = launch();
  // One post, as an opened link shows it: its own modal view manager closes it.
  root->showMediaPostWithID(QStringLiteral("p1"));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return root->presentedViewController() != nullptr; }));
  // Cancelling while the post is shown has to close it before the studio can come, as the root
  // presents one screen at a time.
  root->sessionModel()->cancelSession();
  EXPECT_TRUE(presents(*root, "make:"));

  // A feed stack whose view manager is not modal used to be left standing with
  // nothing shown; it is closed like any other.
  root->dismiss(false);
  ASSERT_TRUE(presentsNothing(*root));
  auto stack = std::make_shared<SBFeedNavigationController>();
  // The second argument makes this manager not modal, and the local keeps it alive until the test
  // ends.
  auto plain = std::make_shared<SBViewManager>(stack, false);
  root->present(stack, false);
  // Earlier steps have already recorded a studio, so the list is emptied to hold just what this
  // cancellation causes.
  host->calls.clear();
  root->sessionModel()->cancelSession();
  EXPECT_TRUE(presents(*root, "make:"));
  EXPECT_EQ(host->calls, QStringList({"make:", "result"}));

  // A web page goes on top of a presented stack, which stays.
  root->dismiss(false);
  ASSERT_TRUE(presentsNothing(*root));
  auto studio = std::make_shared<NavigationController>(std::make_shared<ViewController>());
  root->present(studio, false);
  auto page = std::make_shared<NavigationController>(SBWebViewController::create(nullptr));
  root->handleSessionDelegateController(page);
  // The root would still show the studio if the page had been dropped. Asking the page who
  // presents it proves that it really went on top.
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return page->presentingViewController() == studio.get(); }));
  EXPECT_EQ(root->presentedViewController(), studio.get());
}

TEST_F(SocialRootTest, TheMakeTabInAModalSectionClosesItAndTellsTheHostWithoutOpeningTheStudio) {
  auto hostScreen = std::make_shared<ViewController>();
  window->setRootViewController(hostScreen);
  // Here the host's own screen is the window's root and the section is presented over it, so the
  // test builds its dialog itself instead of using launch.
  SBSonbrixDialog dialog([this] { return SBSessionModel::create(session->registry()); }, {});
  dialog.openProfileFromViewController(*hostScreen, host);
  auto* section = dynamic_cast<SBSonbrixTabBarController*>(hostScreen->presentedViewController());
  ASSERT_TRUE(section);
  EXPECT_EQ(section->selectedIndex(), SBSonbrixTabBarController::ProfileTab);

  ASSERT_TRUE(driver.tap(*driver.findByLabel(QStringLiteral("Record Video"))));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return hostScreen->presentedViewController() == nullptr; }));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !host->calls.isEmpty(); }));
  // Neither a studio request nor a result may be recorded: in a modal section the make tab only
  // ends the section, and what follows is left to the host.
  EXPECT_EQ(host->calls, QStringList{"finished"});
  EXPECT_EQ(window->rootViewController(), hostScreen.get()) << "the host's own screen stays";
}

TEST_F(SocialRootTest, APushOpensTheActivityTabAtItsSegmentAndLoadsThatList) {
  signIn();
  // The lists may be empty, since the test looks at which one is asked for and not at its rows.
  server.serve("/api/notifications/me", R"({"data": []})");
  server.serve("/api/notifications/me/collaborations", R"({"data": []})");
  struct Case {
    int segment;
    QString list;
  };
  for (const Case& c : {Case{1, "/api/notifications/me"}, Case{2, "/api/notifications/me/collaborations"}}) {
    const auto root = launch();
    // The push arrives right after the launch, while the root may still be settling on Discover,
    // so the Activity tab is waited for.
    root->showActivitesTabForPushType(c.segment);
    ASSERT_TRUE(
        testsupport::runLoopUntil([&] { return root->selectedIndex() == SBSonbrixTabBarController::ActivityTab; }));
    auto* screen = dynamic_cast<SBActivitiyViewController*>(tabScreen(*root, SBSonbrixTabBarController::ActivityTab));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->viewModel()->selectedActivity(), c.segment);
    // The parameter shows up only once a request for this segment's own list has reached the
    // server, which proves the loading and not just the selection.
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return server.lastParameter(c.list, "size") == "50"; })) << c.segment;
    EXPECT_FALSE(screen->tableAt(c.segment).isHidden());
  }
}

}  // namespace
}  // namespace sonbrixtest
