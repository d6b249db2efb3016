/*
 * Checks how a table lays out, reuses, selects and swipes its rows, driven by simulated touches on
 * a window. The table asks one object, which is both its data source and its delegate, for rows,
 * heights and swipe actions, and reports selections back to it. That object records what it was
 * told, so a test compares the record with the table's own state. Section 0 has three tall rows
 * and section 1 has a hundred of default height, so the content is far longer than the table.
 */
#include "platform/ui/lists/TableView.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"

#include <functional>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {
const QString tableViewCellId = QStringLiteral("Row");

// Data source and delegate in one. The tests read cellsMade for how many cells were built,
// selected for row taps, and chosen for swipe actions that ran.
class Rows : public TableViewDataSource, public TableViewDelegate {
 public:
  int cellsMade = 0;
  std::vector<IndexPath> selected;
  std::vector<std::pair<QString, IndexPath>> chosen;
  int numberOfSections(TableView&) override { return 2; }
  int numberOfRows(TableView&, int section) override { return section == 0 ? 3 : 100; }
  std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& indexPath) override {
    auto cell = table.dequeueReusableCell(tableViewCellId);
    cell->textLabel().setText(QStringLiteral("Row %1.%2").arg(indexPath.section).arg(indexPath.row));
    return cell;
  }
  // A negative height asks for the table's default, which the tests expect to be 44 points.
  double heightForRow(TableView&, const IndexPath& indexPath) override { return indexPath.section == 0 ? 80 : -1; }
  // What a selection does before the row is deselected, such as closing the screen.
  std::function<void()> onSelect;
  void didSelectRow(TableView& table, const IndexPath& indexPath) override {
    selected.push_back(indexPath);
    // The hook runs before the deselection below, so that call must still reach a living table
    // even when the hook has let go of it.
    if (onSelect) onSelect();
    table.deselectRow(indexPath, false);
  }
  // The tall rows of section 0 have none.
  std::vector<TableViewRowAction> editActionsForRow(TableView&, const IndexPath& indexPath) override {
    if (indexPath.section == 0) return {};
    const auto choose = [this](const TableViewRowAction& action, const IndexPath& row) {
      chosen.emplace_back(action.title, row);
    };
    return {{TableViewRowAction::Style::Default, QStringLiteral("Delete"), {}, choose},
            {TableViewRowAction::Style::Normal, QStringLiteral("More"), QBrush(Qt::blue), choose}};
  }
};

// The cell class has to be registered before the first layout, because cellForRow dequeues by that
// id and uses the result unchecked.
class TableViewTest : public ::testing::Test {
 protected:
  Rows rows;
  std::shared_ptr<Window> window = std::make_shared<Window>();
  std::shared_ptr<TableView> table = std::make_shared<TableView>(QRectF(0, 0, 375, 400));
  TestDriver driver{*window};

  void SetUp() override {
    table->registerCellClass(tableViewCellId, [this](const QString& id) {
      ++rows.cellsMade;
      return std::make_shared<TableViewCell>(TableViewCell::Style::Default, id);
    });
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    window->addSubview(table);
    window->layoutIfNeeded();
  }
};
}  // namespace

TEST_F(TableViewTest, RowsTakeTheirOwnOrTheDefaultHeight) {
  // Two rows of 80 points lie above row 2, so it starts at 160; section 1 starts after all three,
  // at 240.
  EXPECT_EQ(table->rectForRow({0, 2}), QRectF(0, 160, 375, 80));
  EXPECT_EQ(table->rectForRow({1, 0}), QRectF(0, 240, 375, 44));
  EXPECT_EQ(table->contentSize().height(), 240 + 100 * 44);
  EXPECT_EQ(table->indexPathForRow({10, 250}), (IndexPath{1, 0}));
}

TEST_F(TableViewTest, ScrollingReusesCellsInsteadOfMakingOnePerRow) {
  const int shownAtFirst = rows.cellsMade;
  // Section 1 starts at 240, which leaves 160 points, and 160 / 44 is 3.6, so a fourth row is
  // partly shown.
  EXPECT_EQ(shownAtFirst, 7);  // 3 tall rows and the 4 rows of section 1 that reach y = 400
  // Fifty steps of 100 ask for 5000 points, more than the 4640 - 400 = 4240 there are, so the
  // table ends on its last row.
  for (int step = 0; step < 50; ++step) driver.scroll(*table, {0, 100});
  window->layoutIfNeeded();
  // At most 11 rows of 44 points can touch a height of 400: nine whole ones and a sliver at either
  // end. Reuse keeps the count near that instead of near 103.
  EXPECT_LE(rows.cellsMade, shownAtFirst + 11);
  EXPECT_GT(table->contentOffset().y(), 3000);
  ASSERT_NE(table->cellForRow({1, 99}), nullptr);
  EXPECT_EQ(table->cellForRow({1, 99})->textLabel().text(), "Row 1.99");
  EXPECT_EQ(table->cellForRow({0, 0}), nullptr);
}

TEST_F(TableViewTest, TappingARowSelectsItAndADragDoesNot) {
  ASSERT_TRUE(driver.tap("Row 1.1"));
  EXPECT_EQ(rows.selected, (std::vector<IndexPath>{{1, 1}}));
  EXPECT_FALSE(table->indexPathForSelectedRow());  // the delegate deselected it
  ASSERT_TRUE(driver.swipe(*table->cellForRow({0, 1}), {0, -120}));
  EXPECT_EQ(rows.selected.size(), 1u);
  EXPECT_NEAR(table->contentOffset().y(), 120, 1e-9);
}

TEST_F(TableViewTest, ARowWhoseSelectionClosesTheListIsStillDeselectedOnIt) {
  // A weak pointer watches the table without keeping it alive, so it can show when the last owner
  // lets go.
  const std::weak_ptr<TableView> shown = table;
  rows.onSelect = [this] {
    // The window's reference goes first and the fixture's next, which leaves the table to whatever
    // holds it during the tap.
    table->removeFromSuperview();
    table.reset();
  };
  ASSERT_TRUE(driver.tap("Row 1.1"));
  EXPECT_EQ(rows.selected, (std::vector<IndexPath>{{1, 1}}));
  EXPECT_TRUE(shown.expired()) << "the list goes once the tap is handled";
}

TEST_F(TableViewTest, ReloadAsksTheDataSourceAgain) {
  table->selectRow({0, 1}, false);
  table->reloadData();
  window->layoutIfNeeded();
  EXPECT_FALSE(table->indexPathForSelectedRow());
  EXPECT_EQ(table->cellForRow({0, 0})->textLabel().text(), "Row 0.0");
}

TEST_F(TableViewTest, DraggingARowLeftUncoversItsActionsAndChoosingOneRunsItOnce) {
  TableViewCell& cell = *table->cellForRow({1, 1});
  ASSERT_TRUE(driver.swipe(cell, {-200, 0}));
  EXPECT_EQ(table->indexPathForSwipedRow(), (IndexPath{1, 1}));
  View* more = driver.find(QStringLiteral("More"));
  ASSERT_TRUE(more && driver.isVisible(*more));
  const QRectF row = table->rectForRow({1, 1});
  EXPECT_LT(cell.frame().right(), row.right()) << "the row moved aside";
  EXPECT_NEAR(cell.frame().right(), more->superview()->frame().left(), 1e-6)
      << "the actions start where the row now ends";

  ASSERT_TRUE(driver.tap(*more));
  // Both actions share one handler, so the recorded title proves which of them ran, and the single
  // entry that it ran once.
  EXPECT_EQ(rows.chosen, (std::vector<std::pair<QString, IndexPath>>{{"More", {1, 1}}}));
  EXPECT_TRUE(rows.selected.empty());
  EXPECT_FALSE(table->indexPathForSwipedRow());
  EXPECT_EQ(cell.frame(), row);
  EXPECT_FALSE(driver.find(QStringLiteral("Delete")));
}

TEST_F(TableViewTest, OpenActionsAreCoveredAgainByDraggingBackOrTouchingAnythingElse) {
  const std::vector<std::pair<const char*, std::function<void()>>> closings = {
      {"drag back",
       [&] {
         driver.swipe(*table->cellForRow({1, 1}), {150, 0});
       }},
      {"tap another row", [&] { driver.tap("Row 1.3"); }},
      {"tap the open row",
       [&] {
         driver.tap(*table->cellForRow({1, 1}));
       }},
  };
  // Each round opens the row again, so a closing that failed would also spoil the rounds after it.
  for (const auto& [name, close] : closings) {
    ASSERT_TRUE(driver.swipe(*table->cellForRow({1, 1}), {-200, 0})) << name;
    ASSERT_TRUE(table->indexPathForSwipedRow()) << name;
    close();
    EXPECT_FALSE(table->indexPathForSwipedRow()) << name;
    EXPECT_EQ(table->cellForRow({1, 1})->frame(), table->rectForRow({1, 1})) << name;
  }
  EXPECT_TRUE(rows.chosen.empty());
  EXPECT_TRUE(rows.selected.empty()) << "a touch that covers the actions selects nothing";
}

TEST_F(TableViewTest, ShortSwipesVerticalDragsAndRowsWithoutActionsUncoverNothing) {
  ASSERT_TRUE(driver.swipe(*table->cellForRow({1, 0}), {-20, 0}));
  EXPECT_FALSE(table->indexPathForSwipedRow()) << "let go before half the actions' width";
  EXPECT_EQ(table->cellForRow({1, 0})->frame(), table->rectForRow({1, 0}));
  ASSERT_TRUE(driver.swipe(*table->cellForRow({0, 0}), {-200, 0}));
  EXPECT_FALSE(table->indexPathForSwipedRow());
  EXPECT_EQ(table->cellForRow({0, 0})->frame(), table->rectForRow({0, 0}));
  // The drag goes 30 points sideways and 120 up; the larger part decides, so the table scrolls and
  // no actions show.
  ASSERT_TRUE(driver.swipe(*table->cellForRow({1, 0}), {-30, -120}));
  EXPECT_FALSE(table->indexPathForSwipedRow());
  EXPECT_GT(table->contentOffset().y(), 100) << "a mostly vertical drag scrolls";
  EXPECT_TRUE(rows.selected.empty());
}
