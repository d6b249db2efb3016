#include "platform/ui/controls/PickerView.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {
// Two wheels of 3 and 5 rows that remember every turn.
class Wheels : public PickerViewDataSource, public PickerViewDelegate {
 public:
  int rows[2] = {3, 5};
  std::vector<std::pair<int, int>> turns;  // (component, row)
  int numberOfComponents(PickerView&) override { return 2; }
  int numberOfRows(PickerView&, int component) override { return rows[component]; }
  AttributedString attributedTitle(PickerView&, int row, int component) override {
    return AttributedString(QStringLiteral("%1-%2").arg(component).arg(row), Font::systemFont(12), Qt::white);
  }
  void didSelectRow(PickerView&, int row, int component) override { turns.emplace_back(component, row); }
};

TEST(PickerViewTest, ATouchTurnsTheWheelUnderItByOneRowWithinItsRows) {
  auto window = std::make_shared<Window>();
  TestDriver driver(*window);
  Wheels wheels;
  auto picker = std::make_shared<PickerView>(QRectF(0, 100, 200, 200));
  picker->setDataSource(&wheels);
  picker->setDelegate(&wheels);
  picker->reloadAllComponents();
  window->addSubview(picker);

  ASSERT_TRUE(driver.tapAt({150, 250}));  // right wheel, lower half
  ASSERT_TRUE(driver.tapAt({150, 250}));
  ASSERT_TRUE(driver.tapAt({50, 150}));  // left wheel, upper half: already at the first row
  EXPECT_EQ(wheels.turns, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}}));
  EXPECT_EQ(picker->selectedRow(1), 2);
  EXPECT_EQ(picker->displayedText(), "0-0 1-2");

  picker->selectRow(9, 0, false);  // selecting is not a turn, and stays within the rows
  EXPECT_EQ(picker->selectedRow(0), 2);
  wheels.rows[1] = 2;
  picker->reloadAllComponents();
  EXPECT_EQ(picker->selectedRow(1), 1);
  EXPECT_EQ(picker->selectedRow(5), -1);
  EXPECT_EQ(wheels.turns.size(), 2u);
}
}  // namespace
