/*
 * Checks how a collection view flows items into lines, reuses cells, places section headers and
 * works as a horizontal pager. One stub serves two sections of plain items, and another serves
 * four coloured pages and logs the delegate calls as short strings, so that their order can be
 * compared. Layout settings and the cell class are in place before a layout pass asks for cells.
 * Tests then scroll, swipe or tap, and read frames, offsets, pixels or the log.
 */
#include "platform/foundation/Timer.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {
const QString cellId = QStringLiteral("Item");

class Items : public CollectionViewDataSource, public CollectionViewDelegate {
 public:
  // Counts the cells the registered factory has built, not the ones handed out, so reuse shows as
  // a number that hardly grows.
  int made = 0;
  std::vector<IndexPath> selected;
  int numberOfSections(CollectionView&) override { return 2; }
  int numberOfItems(CollectionView&, int section) override { return section == 0 ? 5 : 200; }
  std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& view, const IndexPath& indexPath) override {
    auto cell = view.dequeueReusableCell(cellId);
    // Written on every request, because a reused cell still carries the label of the item it
    // showed before. The driver finds cells by this text.
    cell->setAccessibilityLabel(QStringLiteral("Item %1.%2").arg(indexPath.section).arg(indexPath.row));
    return cell;
  }
  // Only the very first item has a size of its own. The default QSizeF is invalid and leaves the
  // others at the layout's 90 by 90.
  QSizeF sizeForItem(CollectionView&, const IndexPath& indexPath) override {
    return indexPath == IndexPath{0, 0} ? QSizeF(200, 80) : QSizeF();
  }
  void didSelectItem(CollectionView&, const IndexPath& indexPath) override { selected.push_back(indexPath); }
};

class CollectionViewTest : public ::testing::Test {
 protected:
  // The grid is given the address of this member. Standing first, it is destroyed after the grid,
  // the window and the driver.
  Items items;
  std::shared_ptr<Window> window = std::make_shared<Window>();
  std::shared_ptr<CollectionView> grid = std::make_shared<CollectionView>(QRectF(0, 0, 300, 400));
  TestDriver driver{*window};

  void SetUp() override {
    grid->layout().itemSize = {90, 90};
    grid->layout().sectionInset = {10, 10, 10, 10};
    grid->registerCellClass(cellId, [this](const QString& id) {
      ++items.made;
      return std::make_shared<CollectionViewCell>(id);
    });
    grid->setDataSource(&items);
    grid->setDelegate(&items);
    window->addSubview(grid);
    window->layoutIfNeeded();
  }
};
}  // namespace

TEST_F(CollectionViewTest, ItemsFlowIntoLinesThatWrapAtTheInsets) {
  // Lines are 280 wide, the grid's 300 less both side insets. The first item is 80 high, so its
  // line ends at 90, and the default gap of 10 starts the next at 100.
  EXPECT_EQ(grid->frameForItem({0, 0}), QRectF(10, 10, 200, 80));
  EXPECT_EQ(grid->frameForItem({0, 1}), QRectF(10, 100, 90, 90));  // 200 + 10 + 90 does not fit in 280
  EXPECT_EQ(grid->frameForItem({0, 2}), QRectF(110, 100, 90, 90));
  EXPECT_EQ(grid->frameForItem({0, 3}), QRectF(10, 200, 90, 90));  // two of 90 fit in a line, not three
  EXPECT_EQ(grid->frameForItem({0, 4}), QRectF(110, 200, 90, 90));
  EXPECT_EQ(grid->frameForItem({1, 0}), QRectF(10, 310, 90, 90));  // after the bottom inset and the next top inset

  // The layout is changed in place, so a reload and a layout pass come before the new frames are
  // read.
  grid->layout().scrollDirection = CollectionViewFlowLayout::Direction::Horizontal;
  grid->reloadData();
  window->layoutIfNeeded();
  // Items now run down columns. The first four need 80 + 3 × (10 + 90) = 380, the grid's 400 less
  // the top and bottom insets. The next column starts at 10 + 200 + 10 = 220.
  EXPECT_EQ(grid->frameForItem({0, 1}), QRectF(10, 100, 90, 90));
  EXPECT_EQ(grid->frameForItem({0, 3}), QRectF(10, 300, 90, 90));  // exactly fills the 380 of the column
  EXPECT_EQ(grid->frameForItem({0, 4}), QRectF(220, 10, 90, 90));  // the next column, past the widest item
}

TEST_F(CollectionViewTest, ScrollingReusesCellsAndTapsSelect) {
  const int first = items.made;
  grid->scrollToItem({1, 199}, CollectionView::ScrollPosition::Centre, false);
  EXPECT_NE(grid->cellForItem({1, 199}), nullptr);
  EXPECT_EQ(grid->cellForItem({0, 0}), nullptr);
  // The jump passes nearly 200 items but may build at most 15 more cells. Building one for each
  // item passed over would break this limit.
  EXPECT_LE(items.made, first + 15);
  ASSERT_TRUE(driver.tap("Item 1.199"));
  EXPECT_EQ(items.selected, (std::vector<IndexPath>{{1, 199}}));
  EXPECT_TRUE(grid->cellForItem({1, 199})->isSelected());
}

TEST(CollectionViewHeaders, ASectionsOwnHeaderTakesItsBandAndPushesItsItemsDown) {
  // Only the first section gives a height and a view for its header. The negative height for the
  // second leaves the choice to the layout's headerExtent, and its null view means that the space
  // stays empty.
  struct WithHeaders : Items {
    double heightForHeader(CollectionView&, int section) override { return section == 0 ? 30 : -1; }
    std::shared_ptr<View> viewForHeader(CollectionView&, int section) override {
      if (section != 0) return nullptr;
      auto header = std::make_shared<View>();
      header->setAccessibilityLabel(QStringLiteral("Header"));
      return header;
    }
  } items;
  auto grid = std::make_shared<CollectionView>(QRectF(0, 0, 300, 400));
  grid->layout().itemSize = {90, 90};
  grid->layout().headerExtent = 5;
  grid->registerCellClass(cellId, [](const QString& id) { return std::make_shared<CollectionViewCell>(id); });
  grid->setDataSource(&items);
  grid->setDelegate(&items);
  // There is no window in this test, so the grid is laid out directly.
  grid->layoutIfNeeded();

  ASSERT_TRUE(grid->headerForSection(0));
  EXPECT_EQ(grid->headerForSection(0)->frame(), QRectF(0, 0, 300, 30));
  EXPECT_EQ(grid->headerForSection(0)->superview(), grid.get());
  EXPECT_EQ(grid->frameForItem({0, 0}).top(), 30);
  EXPECT_FALSE(grid->headerForSection(1)) << "no view for the second section";
  // No insets are set here, so all 300 can be used: 200 + 10 + 90 puts two items in the first
  // line, and 3 × 90 + 2 × 10 = 290 puts the other three in the second. Both lines are 90 high,
  // which gives 30 + 90 + 10 + 90 + 5 = 225.
  EXPECT_EQ(grid->frameForItem({1, 0}).top(), 30 + 90 + 10 + 90 + 5) << "the layout's extent, not 30";

  grid->reloadData();
  grid->layoutIfNeeded();
  int headers = 0;
  // Each comparison adds 1 for a subview with the stub's header label. A header left over from
  // before the reload would make it 2.
  for (const auto& view : grid->subviews()) headers += view->accessibilityLabel() == QLatin1String("Header");
  EXPECT_EQ(headers, 1) << "a reload replaces the header rather than stacking another";
}

namespace {
// Four full-size pages, each its own colour, that record what the pager tells them.
class ColouredPages : public CollectionViewDataSource, public CollectionViewDelegate {
 public:
  const std::vector<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow};
  QStringList calls;
  std::string said() const { return calls.join(QStringLiteral(", ")).toStdString(); }
  int numberOfItems(CollectionView&, int) override { return int(colours.size()); }
  std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& view, const IndexPath& indexPath) override {
    auto cell = view.dequeueReusableCell(cellId);
    cell->setBackgroundColor(colours[indexPath.row]);
    return cell;
  }
  void scrollViewDidEndDragging(ScrollView& view, bool willDecelerate) override {
    // The flag prints as 1 or 0: "end drag 30 1" is a release at offset 30 with a glide still to
    // come.
    calls.push_back(QStringLiteral("end drag %1 %2").arg(view.contentOffset().x()).arg(willDecelerate));
  }
  void scrollViewDidEndDecelerating(ScrollView& view) override {
    calls.push_back(QStringLiteral("settled %1").arg(view.contentOffset().x()));
  }
  void scrollViewDidEndScrollingAnimation(ScrollView& view) override {
    calls.push_back(QStringLiteral("scrolled %1").arg(view.contentOffset().x()));
  }
  void willDisplayCell(CollectionView&, CollectionViewCell&, const IndexPath& indexPath) override {
    calls.push_back(QStringLiteral("show %1").arg(indexPath.row));
  }
  void didEndDisplayingCell(CollectionView&, CollectionViewCell&, const IndexPath& indexPath) override {
    calls.push_back(QStringLiteral("hide %1").arg(indexPath.row));
  }
};

class PagingTest : public ::testing::Test {
 protected:
  ColouredPages pages;
  std::shared_ptr<Window> window = std::make_shared<Window>(QRectF(0, 0, 100, 100));
  std::shared_ptr<CollectionView> pager = std::make_shared<CollectionView>(QRectF(0, 0, 100, 100));
  TestDriver driver{*window};

  void SetUp() override {
    CollectionViewFlowLayout layout;
    layout.scrollDirection = CollectionViewFlowLayout::Direction::Horizontal;
    layout.itemSize = {100, 100};
    // In a horizontal layout this is the gap between columns. At 0 each page starts at a multiple
    // of 100, the pager's width; a gap would push later pages off those offsets.
    layout.minimumLineSpacing = 0;
    pager->setLayout(layout);
    pager->setPagingEnabled(true);
    pager->registerCellClass(cellId, [](const QString& id) { return std::make_shared<CollectionViewCell>(id); });
    pager->setDataSource(&pages);
    pager->setDelegate(&pages);
    window->addSubview(pager);
    window->layoutIfNeeded();
    // The first layout already reports page 0 coming on screen, so the log is emptied to leave
    // each test with its own calls.
    pages.calls.clear();
  }
  // Lays out first so that the cell for the current offset is in place, then reads the middle
  // pixel, which belongs to the page filling the window.
  QColor shownColour() {
    window->layoutIfNeeded();
    return driver.screenshot().pixelColor(50, 50);
  }
};
}  // namespace

TEST_F(PagingTest, ADragSettlesOnTheNextPageFromAQuarterOnAndBackBelowIt) {
  // A negative drag raises the offset. From 0, -30 reaches 30, past a quarter of the page, and
  // goes on to 100; -20 from there reaches 120 and falls back to 100. Going the other way, 40 back
  // from 200 reaches 160 and settles on 100. The last drag pulls past the start and returns to 0.
  struct Case {
    double drag;
    double settlesAt;
    QColor shown;
  };
  // Each drag starts where the previous one settled.
  for (const Case& c : {Case{-30, 100, Qt::green}, Case{-20, 100, Qt::green}, Case{-80, 200, Qt::blue},
                        Case{40, 100, Qt::green}, Case{60, 0, Qt::red}, Case{60, 0, Qt::red}}) {
    ASSERT_TRUE(driver.swipe(*pager, {c.drag, 0}));
    driver.finishAnimations();
    EXPECT_EQ(pager->contentOffset().x(), c.settlesAt) << "after a drag of " << c.drag;
    EXPECT_EQ(shownColour(), c.shown) << "after a drag of " << c.drag;
    EXPECT_FALSE(pager->isDecelerating());
  }
}

TEST_F(PagingTest, AGlideToAPageIsAnnouncedAndReportsWhereItSettledWhileAPageReachedByTheDragEndsAtOnce) {
  ASSERT_TRUE(driver.swipe(*pager, {-30, 0}));
  EXPECT_TRUE(pager->isDecelerating());
  driver.finishAnimations();
  EXPECT_EQ(pages.said(), "end drag 30 1, settled 100");

  pages.calls.clear();
  // Makes the cell changes due after settling happen now, so that they are dropped with the log
  // and not mixed into the second drag.
  window->layoutIfNeeded();
  pages.calls.clear();
  // From 100 this drag stops at 200, exactly where a page starts.
  ASSERT_TRUE(driver.swipe(*pager, {-100, 0}));
  driver.finishAnimations();
  window->layoutIfNeeded();
  EXPECT_EQ(pages.said(), "end drag 200 0, hide 1, show 2")
      << "no glide, no settling report; the page gone off screen is dropped for the one come on";
}

TEST_F(PagingTest, AnAnimatedScrollReportsItsEndAndTheWheelSettlesOnAPageOnceItStops) {
  pager->setContentOffset({300, 0}, true);
  EXPECT_TRUE(pages.calls.empty()) << "reported when the animation ends";
  driver.finishAnimations();
  EXPECT_EQ(shownColour(), QColor(Qt::yellow));
  // Looks for one entry only, since showing and hiding pages adds others to the same log.
  EXPECT_TRUE(pages.calls.contains(QStringLiteral("scrolled 300"))) << pages.said();

  // Takes over timing before the first wheel turn, so the settling delay passes only when the test
  // moves the clock.
  platform::foundation::VirtualTimerClock clock;
  pages.calls.clear();
  // Three turns of 10 take the offset from 300 to 270. One and a half settling delays pass in all,
  // but only half of one after each turn, so every turn has to start the wait afresh.
  for (int turn = 0; turn < 3; ++turn) {
    ASSERT_TRUE(driver.scroll(*pager, {-10, 0}));
    clock.advanceBy(ScrollView::wheelSettleSeconds / 2);
  }
  EXPECT_EQ(pager->contentOffset().x(), 270) << "no settling between the turns";
  clock.advanceBy(ScrollView::wheelSettleSeconds);
  driver.finishAnimations();
  // The offset is 30 below the page at 300, more than a quarter, so it settles one page back at
  // 200.
  EXPECT_EQ(pager->contentOffset().x(), 200);
  EXPECT_EQ(shownColour(), QColor(Qt::blue));
  EXPECT_TRUE(pages.calls.contains(QStringLiteral("settled 200"))) << pages.said();
}
