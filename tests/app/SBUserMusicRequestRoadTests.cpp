// The song requests screen through the program's own wiring: the social root's
// operation shows it in a stack of its own against the service's HTTPS stand-in. It
// asks the service for nothing; its rows open and close, its search bar only opens
// and closes the keyboard, its close buttons leave it, and the root closes it before
// it shows another screen.
#include "SonbrixKit/radio/SBUserMusicRequestCell.h"
#include "SonbrixKit/radio/SBUserMusicRequestController.h"
#include "SonbrixKit/radio/SBUserMusicRequestView.h"
#include "SonbrixKit/root/SBSonbrixTabBarController.h"
#include "app/SBAppLaunch.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/TableView.h"
#include "tests/app/ProgramStandInTest.h"

#include <gtest/gtest.h>

namespace {

using platform::ui::IndexPath;
using platform::ui::NavigationController;
using testsupport::runLoopUntil;

// The fixture starts the whole program root in the window, and each test asks that root to show
// the songs screen. shownScreen looks the screen up afresh from what the root presents, and the
// row helpers go through it, so they work only while the screen is open. Row heights tell open
// from closed: 190 against 92. Since the screen loads nothing, a test waits only for presentations
// and, in settle, for pending work, animations and layout.
class SBUserMusicRequestRoadTest : public standintest::ProgramStandInTest {
 protected:
  SBUserMusicRequestRoadTest() {
    window->makeKeyAndVisible();
    window->setRootViewController(SBAppLaunch::rootScreen());
    // The window owns the root and this pointer is borrowed. It is null if the program's first
    // screen is of another type, which the first test checks for.
    root = dynamic_cast<SBSonbrixTabBarController*>(window->rootViewController());
  }
  ~SBUserMusicRequestRoadTest() override { window->setRootViewController(nullptr); }

  SBUserMusicRequestController* shownScreen() const {
    auto* stack = dynamic_cast<NavigationController*>(root->presentedViewController());
    // A stack with no controllers gives null, as does any other screen at its bottom. The last
    // test relies on that to see that the songs screen has gone.
    return stack && !stack->viewControllers().empty()
               ? dynamic_cast<SBUserMusicRequestController*>(stack->viewControllers().front().get())
               : nullptr;
  }
  SBUserMusicRequestController* openSongRequests() {
    root->displayUserSongRequests();
    // A fatal assertion cannot be used in a function that returns a value, so a timeout is
    // recorded here and the null result makes the caller stop.
    EXPECT_TRUE(runLoopUntil([&] { return shownScreen() != nullptr; }));
    settle();
    return shownScreen();
  }
  void settle() {
    // The order counts: the run loop lets queued work start its animations, these are then
    // finished, and the layout takes in where they ended.
    testsupport::runLoopFor(0.05);
    driver.finishAnimations();
    window->layoutIfNeeded();
  }
  double rowHeight(int row) const { return list().rectForRow({0, row}).height(); }
  platform::ui::TableView& list() const { return shownScreen()->userMusicRequestView().userMusicRequestTableView(); }
  void tapRow(int row) {
    // Ten closed rows are 920 high and may not fit the window, and a table has cells only for rows
    // on screen. Scrolling the row to the middle makes sure that there is a cell to dereference
    // and tap.
    list().scrollToRow({0, row}, platform::ui::TableView::ScrollPosition::Middle, false);
    window->layoutIfNeeded();
    ASSERT_TRUE(driver.tap(*list().cellForRow({0, row}))) << row;
    settle();
  }
  bool tapItem(const std::shared_ptr<platform::ui::BarButtonItem>& item) {
    // An item that is missing or has no view of its own gives false, so the caller's assertion
    // fails and nothing null is tapped.
    return item && item->view() && driver.tap(*item->view());
  }

  SBSonbrixTabBarController* root = nullptr;
};

TEST_F(SBUserMusicRequestRoadTest, TheRootShowsTheSongsScreenWithItsRowsAndTilesAndAsksTheServiceForNothing) {
  ASSERT_TRUE(root);
  // What the social root itself asks for as it opens on Discover.
  ASSERT_TRUE(runLoopUntil([&] {
    return requests("GET", "/v1/config") && requests("GET", "/v1/posts/featured") &&
           requests("GET", "/v1/hashtags/trending") && requests("GET", "/v1/posts/popular");
  }));
  const size_t before = standIn.server().requests().size();
  SBUserMusicRequestController* screen = openSongRequests();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->userMusicRequestView().userMusicSearchBar().placeholder(), QStringLiteral("Search Song"));
  // A text may be found as a label or as a control, so either way of looking is accepted.
  for (const char* text : {"Songs", "Request's for you", "Top Songs", "Harbour Lights"}) {
    EXPECT_TRUE(driver.findByText(QString::fromUtf8(text)) || driver.find(QString::fromUtf8(text))) << text;
  }
  EXPECT_EQ(list().numberOfRows(0), 10);
  EXPECT_EQ(screen->userMusicRequestView().userMusicPopularCollectionView().numberOfItems(0), 2);
  EXPECT_EQ(screen->preferredStatusBarStyle(), platform::ui::StatusBarStyle::LightContent);
  for (int row = 0; row < 10; ++row) EXPECT_EQ(rowHeight(row), 92) << "every row starts closed: " << row;
  // A request sent late by the screen gets time to arrive before the two counts are compared.
  testsupport::runLoopFor(0.2);
  EXPECT_EQ(standIn.server().requests().size(), before);
}

TEST_F(SBUserMusicRequestRoadTest, ATappedRowOpensAndClosesAgainAndAnotherRowTakesItsPlaceAtTheTop) {
  ASSERT_TRUE(openSongRequests());
  tapRow(1);
  EXPECT_EQ(rowHeight(1), 190);
  // The open row is kept in the screen's own selectedPath. The table's selection is cleared after
  // the tap, so the two have to be checked apart.
  EXPECT_EQ(shownScreen()->selectedPath(), (IndexPath{0, 1}));
  EXPECT_FALSE(list().indexPathForSelectedRow()) << "the row does not stay selected";
  tapRow(1);
  EXPECT_EQ(rowHeight(1), 92);
  EXPECT_FALSE(shownScreen()->selectedPath());

  tapRow(1);
  // Only one row is open at a time: opening row 4 closes row 1 as well.
  tapRow(4);
  EXPECT_EQ(rowHeight(1), 92);
  EXPECT_EQ(rowHeight(4), 190);
  // The offset must fit the heights after both changes. The four rows above row 4 then take 4 * 92
  // = 368; with row 1 still open they would take 3 * 92 + 190 = 466.
  EXPECT_EQ(list().contentOffset().y(), list().rectForRow({0, 4}).top()) << "the opened row scrolls to the top";
  const auto* cell = dynamic_cast<SBUserMusicRequestCell*>(list().cellForRow({0, 4}));
  ASSERT_TRUE(cell);
  EXPECT_TRUE(driver.isVisible(cell->timeSlider())) << "the opened row shows its player";
  // Row 5 comes right below the opened row, so it is on screen and has a cell to look at.
  const auto* closed = dynamic_cast<SBUserMusicRequestCell*>(list().cellForRow({0, 5}));
  ASSERT_TRUE(closed);
  EXPECT_FALSE(driver.isVisible(closed->currentTimeLabel())) << "a closed row's player is out of sight";
}

TEST_F(SBUserMusicRequestRoadTest, SearchOnlyClosesTheKeyboardAndEitherCloseButtonLeavesTheScreen) {
  // The first pass leaves by the left button without a search, the second by the right one, which
  // is there only once the search has been opened.
  for (const bool whileSearching : {false, true}) {
    SBUserMusicRequestController* screen = openSongRequests();
    ASSERT_TRUE(screen);
    platform::ui::SearchBar& bar = screen->userMusicRequestView().userMusicSearchBar();
    EXPECT_FALSE(screen->navigationItem().rightBarButtonItem()) << whileSearching;
    if (whileSearching) {
      ASSERT_TRUE(driver.tap(bar));
      ASSERT_TRUE(bar.isFirstResponder());
      ASSERT_TRUE(driver.type(QStringLiteral("harbour")));
      // Return gives up the keyboard but does not end the search: the close button on the right is
      // still there to be tapped after it.
      ASSERT_TRUE(driver.pressKey(Qt::Key_Return));
      settle();
      EXPECT_FALSE(bar.isFirstResponder()) << "Search closes the keyboard";
      EXPECT_EQ(list().numberOfRows(0), 10) << "and searches nothing";
    }
    const auto& close =
        whileSearching ? screen->navigationItem().rightBarButtonItem() : screen->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(tapItem(close)) << whileSearching;
    settle();
    // The presentation must be over before the next pass, which opens the screen again from the
    // root.
    EXPECT_TRUE(runLoopUntil([&] { return root->presentedViewController() == nullptr; })) << whileSearching;
  }
}

TEST_F(SBUserMusicRequestRoadTest, TheRootClosesTheSongsScreenBeforeItShowsAnother) {
  ASSERT_TRUE(openSongRequests());
  root->showMediaPostWithID(QStringLiteral("f1"));
  // Both halves are needed: no songs screen alone would also be true in the moment when nothing is
  // presented, between the one closing and the other opening.
  EXPECT_TRUE(runLoopUntil([&] {
    auto* stack = dynamic_cast<NavigationController*>(root->presentedViewController());
    return stack && !shownScreen();
  }));
  EXPECT_FALSE(root->presentedViewController()->presentedViewController()) << "the post shows alone";
}

}  // namespace
