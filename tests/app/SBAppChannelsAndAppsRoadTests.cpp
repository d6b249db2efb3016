// The channels and partner-app lists, reached as the program reaches them: through the
// model factory and the view managers' screen table, and, in single-app mode, through
// the social root's third tab.
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/discover/SBAppsModel.h"
#include "SonbrixKit/discover/SBAppsTableViewCell.h"
#include "SonbrixKit/discover/SBAppsViewController.h"
#include "SonbrixKit/discover/SBAppsViewModel.h"
#include "SonbrixKit/discover/SBChannelCell.h"
#include "SonbrixKit/discover/SBChannelsModel.h"
#include "SonbrixKit/discover/SBChannelsViewController.h"
#include "SonbrixKit/discover/SBChannelsViewModel.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/root/SBSonbrixTabBarController.h"
#include "SonbrixKit/social/models/SBModelFactory.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "app/SBAppLaunch.h"
#include "platform/services/StoreSheet.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "studio/start/SBVocalyneProjectMenuController.h"
#include "tests/app/ProgramStandInTest.h"
#include "tests/support/AnalyticsLog.h"
#include "tests/support/RunLoop.h"

#include <gtest/gtest.h>

namespace {

using platform::ui::NavigationController;
using testsupport::runLoopUntil;

// Saves a screenshot of the window when VOCALYNE_SHOTS_DIR names a folder.
void shoot(platform::ui::TestDriver& driver, const QString& name) {
  // Animations are finished and the loop runs for another 0.3 seconds even when nothing is saved,
  // so a test takes the same steps with or without screenshots.
  driver.finishAnimations();
  testsupport::runLoopFor(0.3);
  const QString folder = qEnvironmentVariable("VOCALYNE_SHOTS_DIR");
  if (!folder.isEmpty()) driver.saveScreenshot(folder + "/" + name + ".png");
}

// A tab's stack with the program's view manager on it, as a banner of Discover would
// push the lists.
class ListRoadTest : public standintest::ProgramStandInTest {
 protected:
  ListRoadTest() {
    // The member initialisers have already run, so `root` carries its plain first controller and
    // `manager` is bound to it before the window shows the stack.
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }
  // Dismissing here, in the destructor's body, happens while `root` and `sessionModel` still
  // exist; members are destroyed only afterwards, `manager` first.
  ~ListRoadTest() override { manager->dismissAll(); }

  // Gives the view model to the manager, which picks the screen, then polls the top of `root`
  // until it is a `Screen`. A wrong or missing screen ends the wait with null, so callers assert
  // the result before using it. The pointer is borrowed, not owned.
  template <typename Screen>
  Screen* pushed(std::shared_ptr<SBBaseViewModel> viewModel) {
    manager->pushViewModel(std::move(viewModel));
    Screen* screen = nullptr;
    runLoopUntil([&] {
      driver.finishAnimations();
      // Read afresh on every poll: until the push lands, the top is another controller and the
      // cast gives null.
      screen = dynamic_cast<Screen*>(root->topViewController());
      return screen != nullptr;
    });
    return screen;
  }
  // Collects the cells of one type that the driver finds, in the driver's order. The result may be
  // empty, so check it before taking `front()`.
  template <typename Cell>
  std::vector<Cell*> visibleRows() {
    std::vector<Cell*> rows;
    // The predicate sees const views and keeps only those that are a `Cell`, which is what makes
    // the unchecked `static_cast` below valid.
    for (auto* view : driver.findAll([](const platform::ui::View& each) { return dynamic_cast<const Cell*>(&each); }))
      rows.push_back(static_cast<Cell*>(view));
    return rows;
  }

  std::shared_ptr<SBSessionModel> sessionModel = SBSessionModel::create(SBSession::sharedInstance()->registry());
  // Must stay declared above `manager`, whose initialiser takes `root`; members are initialised in
  // declaration order.
  std::shared_ptr<NavigationController> root =
      std::make_shared<NavigationController>(std::make_shared<platform::ui::ViewController>());
  std::shared_ptr<SBViewManager> manager = std::make_shared<SBViewManager>(root, false);
};

using SBChannelsRoadTest = ListRoadTest;

TEST_F(SBChannelsRoadTest, TheChannelsShowLastFirstInTheirColoursAndOneOpensItsFeed) {
  // The inner cast to the factory is unchecked, but the outer one is checked: if the factory hands
  // out another kind of channels model, the result is null and the test stops at the next line.
  const auto model = std::dynamic_pointer_cast<SBChannelsModel>(
      std::static_pointer_cast<SBModelFactory>(sessionModel->modelFactory())->channels());
  ASSERT_TRUE(model) << "the program installs the channels model";
  auto* screen = pushed<SBChannelsViewController>(std::make_shared<SBChannelsViewModel>(model, manager));
  ASSERT_TRUE(screen) << "the view manager shows the channels screen";
  EXPECT_EQ(screen->title(), "CHANNELS");
  // The rows arrive after the screen does, so the count is waited for; the layout that follows
  // brings the cells up to date before they are read.
  ASSERT_TRUE(runLoopUntil([&] { return screen->tableView().numberOfRows(0) == 3; }));
  window->layoutIfNeeded();
  // Counted once the rows are in, so a screen that loaded its list twice would show 2 here.
  EXPECT_EQ(requests("GET", "/v1/categories"), 1);

  QStringList names;
  for (int row = 0; row < 3; ++row) {
    auto* cell = dynamic_cast<SBChannelCell*>(screen->tableView().cellForRow({0, row}));
    ASSERT_TRUE(cell);
    names << cell->channelNameLabel().text();
    EXPECT_EQ(screen->tableView().rectForRow({0, row}).height(), 60);
  }
  // The order fixes the row numbers used below: "Covers" is last, hence row 2 for the colour and
  // icon checks.
  EXPECT_EQ(names, (QStringList{"Jazz", "Originals", "Covers"})) << "the service's last category first";
  EXPECT_EQ(screen->tableView().contentInset().top(), 12);
  auto* covers = dynamic_cast<SBChannelCell*>(screen->tableView().cellForRow({0, 2}));
  EXPECT_EQ(covers->containerView().backgroundColor(), QColor(101, 207, 233));
  // The row appears before its icon has loaded, so the image is polled. A failure is only
  // recorded, since the feed steps below do not need the icon.
  EXPECT_TRUE(runLoopUntil([&] { return !covers->channelIconImageView().image().isNull(); }))
      << "the icon comes from the storage bucket";
  shoot(driver, "channels");

  ASSERT_TRUE(driver.tap(QStringLiteral("Jazz")));
  SBFeedViewController* feed = nullptr;
  ASSERT_TRUE(runLoopUntil([&] {
    feed = dynamic_cast<SBFeedViewController*>(root->topViewController());
    return feed != nullptr;
  })) << "the channel's feed is pushed";
  EXPECT_EQ(feed->title(), "Jazz");
  // Waiting for the request comes first because the next line reads the parameters of the last one
  // received. The category id 7 sent there is also the ending of the logged feed type,
  // "REGULARCATEGORY7".
  EXPECT_TRUE(runLoopUntil([&] { return requests("GET", "/v1/posts/filter") == 1; }));
  EXPECT_EQ(standIn.server().lastParameter("/v1/posts/filter", "categoryId"), "7");
  EXPECT_TRUE(runLoopUntil([] { return !testsupport::loggedAnalyticsEvents("VIEWPOSTLIST").isEmpty(); }));
  // `value(0)` yields an empty record when no event was logged, so the comparison fails instead of
  // reading past the end of the list.
  EXPECT_EQ(testsupport::loggedAnalyticsEvents("VIEWPOSTLIST").value(0).value("FeedType").toString(),
            "REGULARCATEGORY7");
  shoot(driver, "channel-feed");
}

using SBAppsRoadTest = ListRoadTest;

TEST_F(SBAppsRoadTest, ThePartnerAppsShowTheirPostsAndAnAppThatIsNotHereShowsItsStorePage) {
  // Here the model is built straight from the session model, not fetched from the factory as the
  // channels one is; the screen is still chosen by the view manager.
  auto* screen = pushed<SBAppsViewController>(
      std::make_shared<SBAppsViewModel>(std::make_shared<SBAppsModel>(sessionModel), manager));
  ASSERT_TRUE(screen) << "the view manager shows the partner apps";
  // Each app checked here heads its own section: "Vocalyne" is section 0, row 0 and "Looper" is
  // section 1, row 0.
  ASSERT_TRUE(runLoopUntil([&] { return screen->tableView().numberOfSections() == 2; }));
  window->layoutIfNeeded();
  auto rows = visibleRows<SBAppsTableViewCell>();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front()->appName().text(), "Vocalyne");
  EXPECT_EQ(rows.front()->appDescription().text(), "Sing and play every part yourself");
  EXPECT_EQ(rows.front()->featuredPostsCollectionView().numberOfItems(0), 2);
  EXPECT_TRUE(runLoopUntil([&] { return !rows.front()->appIcon().image().isNull(); }));
  shoot(driver, "partner-apps");

  // Scrolled without animation and laid out at once, so the second app's row is in view when its
  // cell is fetched and its button tapped.
  screen->tableView().scrollToRow({1, 0}, platform::ui::TableView::ScrollPosition::Top, false);
  window->layoutIfNeeded();
  auto* looper = dynamic_cast<SBAppsTableViewCell*>(screen->tableView().cellForRow({1, 0}));
  ASSERT_TRUE(looper);
  EXPECT_EQ(looper->appName().text(), "Looper");
  // The store log is shared by the whole process. Clearing it before the tap makes the first
  // "loadProduct" record the one this tap caused, and holding a reference lets the wait below see
  // new records.
  auto& storeLog = platform::services::StoreSheet::shared().log();
  storeLog.clear();
  ASSERT_TRUE(driver.tap(looper->makeButton()));
  ASSERT_TRUE(runLoopUntil([&] { return !storeLog.records("loadProduct").empty(); }))
      << "an app this desktop cannot open shows its store page";
  EXPECT_EQ(storeLog.records("loadProduct").front().details.value("itemIdentifier"), "123456");
  // The button stays disabled while the store page is up and comes back after "Done", which the
  // wait further down checks.
  EXPECT_FALSE(looper->makeButton().isEnabled());
  shoot(driver, "partner-app-store");
  ASSERT_TRUE(driver.tap(QStringLiteral("Done")));
  EXPECT_TRUE(runLoopUntil([&] { return looper->makeButton().isEnabled(); }));
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

// Switched on before the program starts, as the configuration would.
struct SingleAppModeSetting {
  SingleAppModeSetting() { qputenv("VOCALYNE_SONBRIX_SINGLEAPPMODE", "on"); }
  // Removes the variable instead of restoring an earlier value, so a setting made outside the
  // tests does not survive this fixture.
  ~SingleAppModeSetting() { qunsetenv("VOCALYNE_SONBRIX_SINGLEAPPMODE"); }
};

// The order of the bases matters: they are constructed left to right, so the variable is set
// before `ProgramStandInTest` is built, and it is unset only after that base is destroyed.
class SBAppsTabRoadTest : private SingleAppModeSetting, public standintest::ProgramStandInTest {
 protected:
  SBAppsTabRoadTest() {
    window->makeKeyAndVisible();
    // The root screen is created in the constructor's body, after both bases, so it is built with
    // single-app mode already on.
    window->setRootViewController(SBAppLaunch::rootScreen());
  }
  ~SBAppsTabRoadTest() override { window->setRootViewController(nullptr); }
};

TEST_F(SBAppsTabRoadTest, TheThirdTabListsThePartnerAppsAndThisAppsMakeOpensTheStudio) {
  auto* tabs = dynamic_cast<SBSonbrixTabBarController*>(window->rootViewController());
  ASSERT_TRUE(tabs);
  driver.finishAnimations();
  ASSERT_TRUE(driver.tap(QStringLiteral("Make")));
  driver.finishAnimations();
  // Two checks belong together: the index has moved to the tab, and nothing is presented over the
  // tab bar. The studio may appear only after the row's own button is tapped below.
  EXPECT_EQ(tabs->selectedIndex(), SBSonbrixTabBarController::MakeTab) << "the tab is selected like any other";
  EXPECT_EQ(tabs->presentedViewController(), nullptr) << "choosing the tab does not leave for the studio";
  // The tab holds a navigation stack, so the apps screen is reached through its top controller,
  // not directly from the tab bar.
  auto* stack =
      dynamic_cast<NavigationController*>(tabs->viewControllers().at(SBSonbrixTabBarController::MakeTab).get());
  ASSERT_TRUE(stack);
  auto* screen = dynamic_cast<SBAppsViewController*>(stack->topViewController());
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->viewModel()->trackingViewController(), "Apps");
  ASSERT_TRUE(runLoopUntil([&] { return screen->tableView().numberOfSections() == 2; }));
  window->layoutIfNeeded();
  auto* own = dynamic_cast<SBAppsTableViewCell*>(screen->tableView().cellForRow({0, 0}));
  ASSERT_TRUE(own);
  EXPECT_EQ(own->appName().text(), "Vocalyne");
  shoot(driver, "apps-tab");

  ASSERT_TRUE(driver.tap(own->makeButton()));
  SBVocalyneProjectMenuController* menu = nullptr;
  EXPECT_TRUE(runLoopUntil([&] {
    auto* studio = dynamic_cast<NavigationController*>(tabs->presentedViewController());
    // Looks at the first controller of the presented stack, not the top one, so the check holds
    // even if something is pushed over the menu. `menu` falls back to null on each poll until the
    // stack is there.
    menu = studio ? dynamic_cast<SBVocalyneProjectMenuController*>(studio->viewControllers().front().get()) : nullptr;
    return menu != nullptr;
  })) << "this app's own row opens the studio's start menu";
}

}  // namespace
