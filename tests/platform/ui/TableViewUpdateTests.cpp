/*
 * Checks that a table follows changes to its data: rows and sections that come, go or reload, rows
 * that change height, and editing controls. A test changes the data source, then names the same
 * change to the table, which compares the row counts before and after. When they agree, kept rows
 * hold on to their cells and the rest animate; when they do not, everything is loaded again. The
 * animator is shared by the whole process, so tests finish its animations before they look at the
 * final layout.
 */
#include "platform/ui/lists/TableView.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Animator.h"
#include "platform/ui/views/Window.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {
const QString rowId = QStringLiteral("Row");
using Style = TableViewCell::EditingStyle;

// Rows named by their labels, section by section, 50 points high unless `heights` says otherwise.
class NamedRows : public TableViewDataSource, public TableViewDelegate {
 public:
  // The table keeps its own idea of the counts, so a test that changes this must also tell the
  // table through an update or a reload.
  std::vector<std::vector<QString>> sections{{"a", "b", "c"}, {"x", "y"}};
  std::map<QString, double> heights;
  // A label missing here means that its row cannot be edited.
  std::map<QString, Style> editable;
  std::vector<std::pair<Style, IndexPath>> committed;
  std::vector<IndexPath> selected;

  int numberOfSections(TableView&) override { return int(sections.size()); }
  int numberOfRows(TableView&, int section) override { return int(sections[section].size()); }
  std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& indexPath) override {
    auto cell = table.dequeueReusableCell(rowId);
    cell->textLabel().setText(label(indexPath));
    return cell;
  }
  double heightForRow(TableView&, const IndexPath& indexPath) override {
    const auto it = heights.find(label(indexPath));
    // Heights go by label and not by position, so a row keeps its height when it moves.
    return it == heights.end() ? 50 : it->second;
  }
  void didSelectRow(TableView&, const IndexPath& indexPath) override { selected.push_back(indexPath); }
  bool canEditRow(TableView&, const IndexPath& indexPath) override { return editable.count(label(indexPath)) > 0; }
  // at() throws for a label that is not in the map, so this relies on being asked only about rows
  // that canEditRow allowed.
  Style editingStyleForRow(TableView&, const IndexPath& indexPath) override { return editable.at(label(indexPath)); }
  void commitEditingStyle(TableView&, Style style, const IndexPath& indexPath) override {
    // Only records the request. The rows stay as they are, so index paths remain valid for the
    // rest of the test.
    committed.emplace_back(style, indexPath);
  }
  QString label(const IndexPath& indexPath) const { return sections[indexPath.section][indexPath.row]; }
};

class TableViewUpdateTest : public ::testing::Test {
 protected:
  NamedRows rows;
  std::shared_ptr<Window> window = std::make_shared<Window>();
  std::shared_ptr<TableView> table = std::make_shared<TableView>(QRectF(0, 0, 320, 480));
  TestDriver driver{*window};

  void SetUp() override {
    table->registerCellClass(
        rowId, [](const QString& id) { return std::make_shared<TableViewCell>(TableViewCell::Style::Default, id); });
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    window->addSubview(table);
    window->layoutIfNeeded();
  }
  // Animations left running would stay in the shared animator and reach into the next test.
  void TearDown() override { Animator::shared().finishAll(); }

  // Finds views by accessibility label and returns them all, so a test can also check how many
  // there are, such as one Delete control.
  std::vector<View*> labelled(const QString& label) const {
    return driver.findAll([&](const View& view) { return view.accessibilityLabel() == label; });
  }

  // The labels the table shows, top to bottom, checked against where each row should be.
  std::vector<QString> shownLabels() {
    window->layoutIfNeeded();
    std::vector<QString> labels;
    for (int s = 0; s < table->numberOfSections(); ++s) {
      for (int r = 0; r < table->numberOfRows(s); ++r) {
        TableViewCell* cell = table->cellForRow({s, r});
        // A row that is out of sight has no cell and is skipped.
        if (!cell) continue;
        EXPECT_EQ(cell->frame(), table->rectForRow({s, r})) << cell->textLabel().text().toStdString();
        // A reused cell could still carry the transparency of the animation that removed it, so
        // full alpha is checked for each one.
        EXPECT_EQ(cell->alpha(), 1) << cell->textLabel().text().toStdString();
        labels.push_back(cell->textLabel().text());
      }
    }
    return labels;
  }
};
}  // namespace

// Tests the index arithmetic alone, without a table. Deleted rows are named by their place before
// the update and inserted rows by their place after it. Kept rows are mapped from old place to
// new.
TEST(ListUpdateTest, MapsKeptRowsFromBeforeToAfter) {
  struct Case {
    const char* name;
    ListUpdate update;
    std::vector<int> before, after;
    std::map<IndexPath, IndexPath> kept;
    std::map<IndexPath, RowAnimation> arrivingRows;
    std::map<int, RowAnimation> arrivingSections;
  };
  // In the first case row 0 goes, so rows 1 and 2 move up to 0 and 1, and the new row takes place
  // 2 of the three that result.
  const auto fade = RowAnimation::Fade;
  const std::vector<Case> cases = {
      {"delete then insert",
       {.deletedRows = {{{0, 0}, fade}}, .insertedRows = {{{0, 2}, fade}}},
       {3},
       {3},
       {{{0, 1}, {0, 0}}, {{0, 2}, {0, 1}}},
       {{{0, 2}, fade}},
       {}},
      {"insert a section in front",
       {.insertedSections = {{0, fade}}},
       {1, 1},
       {4, 1, 1},
       {{{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}},
       {},
       {{0, fade}}},
      {"delete a section", {.deletedSections = {{0, fade}}}, {2, 1}, {1}, {{{1, 0}, {0, 0}}}, {}, {}},
      {"reloaded row keeps its place, not its cell",
       {.reloadedRows = {{{0, 1}, RowAnimation::None}}},
       {2},
       {2},
       {{{0, 0}, {0, 0}}},
       {{{0, 1}, RowAnimation::None}},
       {}},
      {"reloaded section may change its count",
       {.reloadedSections = {{0, fade}}},
       {2, 1},
       {5, 1},
       {{{1, 0}, {1, 0}}},
       {},
       {{0, fade}}},
  };
  for (const Case& c : cases) {
    const auto mapping = c.update.map(c.before, c.after);
    // An empty result means the update does not fit the counts; stopping here keeps the lines
    // below from reading it.
    ASSERT_TRUE(mapping) << c.name;
    EXPECT_EQ(mapping->keptRows, c.kept) << c.name;
    EXPECT_EQ(mapping->arrivingRows, c.arrivingRows) << c.name;
    EXPECT_EQ(mapping->arrivingSections, c.arrivingSections) << c.name;
  }
  // One insert into two rows must give three, so both 2 and 4 are refused.
  const ListUpdate insertOne{.insertedRows = {{{0, 0}, fade}}};
  EXPECT_FALSE(insertOne.map({2}, {2})) << "an insert the data source does not show";
  EXPECT_FALSE(insertOne.map({2}, {4})) << "a row the update does not name";
  EXPECT_FALSE(ListUpdate{}.map({2}, {2, 1})) << "a section the update does not name";
}

TEST_F(TableViewUpdateTest, OneUpdateDeletesAndInsertsWhileKeptRowsKeepTheirCells) {
  TableViewCell* b = table->cellForRow({0, 1});
  TableViewCell* x = table->cellForRow({1, 0});
  // Watches the deleted row's cell without owning it, so the test itself does not keep it alive.
  std::weak_ptr<View> a = table->cellForRow({0, 0})->weak_from_this();
  table->beginUpdates();
  // The data changes inside the begin and end pair, so the table sees the final rows when
  // endUpdates compares the counts.
  rows.sections = {{"b", "c", "new"}, {"x", "y"}};
  // Row 0 counts in the old list a, b, c, while the insert at 2 below counts in the new list b, c,
  // new.
  table->deleteRows({{0, 0}}, RowAnimation::Left);
  table->insertRows({{0, 2}}, RowAnimation::Fade);
  table->endUpdates();

  EXPECT_EQ(table->cellForRow({0, 0}), b) << "b moved up with its own cell";
  EXPECT_EQ(table->cellForRow({1, 0}), x);
  EXPECT_EQ(table->cellForRow({0, 2})->layer().presentationOpacity(), 0) << "the new row fades in";
  // The cell must outlive the update, because it is still drawn while it slides out.
  ASSERT_FALSE(a.expired());
  EXPECT_TRUE(a.lock()->superview()) << "the deleted row stays while it slides away";

  Animator::shared().finishAll();
  EXPECT_EQ(shownLabels(), (std::vector<QString>{"b", "c", "new", "x", "y"}));
  EXPECT_FALSE(a.lock()->superview());
  // Once its animation is over the cell of a leaves the table and waits in the pool for another
  // row.
  EXPECT_EQ(table->reusePoolSize(rowId), 1u);

  // The slid-away cell serves the next row shown, visible and in place.
  rows.sections[1].push_back("z");
  table->insertRows({{1, 2}}, RowAnimation::None);
  // The new row took the waiting cell, so the pool is empty again and no other cell was needed.
  EXPECT_EQ(table->reusePoolSize(rowId), 0u);
  EXPECT_EQ(shownLabels(), (std::vector<QString>{"b", "c", "new", "x", "y", "z"}));
}

TEST_F(TableViewUpdateTest, SectionsComeAndGoAndTheSelectionFollowsItsRow) {
  table->selectRow({1, 1}, false);
  rows.sections = {{"head"}, {"a", "b", "c"}, {"x", "y"}};
  table->insertSections({0}, RowAnimation::Top);
  // The selected y was at section 1, row 1. A section inserted in front moves it to section 2
  // without selecting it anew.
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{2, 1}));
  EXPECT_TRUE(table->cellForRow({2, 1})->isSelected());

  rows.sections = {{"head"}, {"x", "y"}};
  table->deleteSections({1}, RowAnimation::Fade);
  Animator::shared().finishAll();
  EXPECT_EQ(shownLabels(), (std::vector<QString>{"head", "x", "y"}));
  // Section 1 goes, so y moves back from section 2 to section 1.
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{1, 1}));

  rows.sections[1] = {"p", "q", "r"};
  table->reloadSections({1}, RowAnimation::Fade);
  Animator::shared().finishAll();
  EXPECT_EQ(shownLabels(), (std::vector<QString>{"head", "p", "q", "r"}));
  EXPECT_FALSE(table->indexPathForSelectedRow()) << "the selected row was reloaded away";
}

TEST_F(TableViewUpdateTest, AnEmptyUpdateAnimatesRowsToNewHeights) {
  TableViewCell* c = table->cellForRow({0, 2});
  // Changing a height alone tells the table nothing; the empty batch below makes it measure the
  // rows again.
  rows.heights["b"] = 120;
  bool completed = false;
  table->performBatchUpdates({}, [&](bool) { completed = true; });
  // Row a is 50 points high and b is now 120, so c starts at 170. The new place is known at once,
  // while the animation is still running.
  EXPECT_EQ(table->rectForRow({0, 2}).top(), 170);
  EXPECT_EQ(table->cellForRow({0, 2}), c) << "no row was reloaded";
  EXPECT_FALSE(completed);
  Animator::shared().finishAll();
  EXPECT_TRUE(completed);
  EXPECT_EQ(shownLabels(), (std::vector<QString>{"a", "b", "c", "x", "y"}));
}

TEST_F(TableViewUpdateTest, AnUpdateTheDataSourceDoesNotFollowLoadsEverythingAgain) {
  rows.sections[0].push_back("d");
  rows.sections[0].push_back("e");
  table->insertRows({{0, 3}}, RowAnimation::Fade);  // two came, one was announced
  // Three rows and one announced insert make four, but the data source shows five, so the table
  // falls back to a full reload and still shows the right rows.
  EXPECT_EQ(shownLabels(), (std::vector<QString>{"a", "b", "c", "d", "e", "x", "y"}));
}

TEST_F(TableViewUpdateTest, EditingShowsControlsOnEditableRowsAndCommitsWhatThePersonConfirms) {
  rows.editable = {{"b", Style::Delete}, {"x", Style::Insert}};
  table->setEditing(true, false);
  window->layoutIfNeeded();
  EXPECT_TRUE(table->cellForRow({0, 1})->isEditing());
  EXPECT_EQ(table->cellForRow({0, 1})->contentView().frame().left(), 38) << "the content moves aside";
  EXPECT_EQ(table->cellForRow({0, 0})->editingStyle(), Style::None);

  ASSERT_TRUE(driver.tap("a"));
  EXPECT_TRUE(rows.selected.empty()) << "rows are not selected while editing";

  // Only b offers Delete at this point; the control of x is labelled Insert.
  std::vector<View*> controls = labelled(QStringLiteral("Delete"));
  ASSERT_EQ(controls.size(), 1u);
  ASSERT_TRUE(driver.tap(*controls[0]));
  EXPECT_EQ(table->indexPathForSwipedRow(), (IndexPath{0, 1})) << "the delete control uncovers Delete";
  EXPECT_TRUE(rows.committed.empty());
  // Two things carry the label Delete in turn: the control that uncovers, and the button that
  // confirms. The search is repeated because the first has moved out of sight with its row.
  const std::vector<View*> confirm = labelled(QStringLiteral("Delete"));
  ASSERT_EQ(confirm.size(), 1u) << "the row moved aside, its control with it";
  ASSERT_NE(confirm[0], controls[0]);
  ASSERT_TRUE(driver.tap(*confirm[0]));
  ASSERT_TRUE(driver.tap(QStringLiteral("Insert")));
  // Delete needs two taps and Insert only one, so the list holds one entry for each.
  EXPECT_EQ(rows.committed,
            (std::vector<std::pair<Style, IndexPath>>{{Style::Delete, {0, 1}}, {Style::Insert, {1, 0}}}));

  table->setEditing(false, false);
  window->layoutIfNeeded();
  EXPECT_FALSE(table->cellForRow({0, 1})->isEditing());
  EXPECT_EQ(table->cellForRow({0, 1})->contentView().frame().left(), 0);
}

TEST_F(TableViewUpdateTest, SwipingAnEditableRowOffersDelete) {
  rows.editable = {{"c", Style::Delete}, {"y", Style::Insert}};
  ASSERT_TRUE(driver.swipe(*table->cellForRow({0, 2}), {-200, 0}));
  ASSERT_EQ(table->indexPathForSwipedRow(), (IndexPath{0, 2}));
  ASSERT_TRUE(driver.tap(QStringLiteral("Delete")));
  EXPECT_EQ(rows.committed, (std::vector<std::pair<Style, IndexPath>>{{Style::Delete, {0, 2}}}));
  ASSERT_TRUE(driver.swipe(*table->cellForRow({1, 1}), {-200, 0}));
  EXPECT_FALSE(table->indexPathForSwipedRow()) << "an insert row has nothing to uncover";
}
