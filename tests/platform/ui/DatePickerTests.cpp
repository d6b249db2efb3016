#include "platform/ui/controls/DatePicker.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// Three wheels 300 wide: month, day and year, each 100 wide; a tap in a wheel's
// lower half turns it forward one row, in its upper half back one.
TEST(DatePickerTest, TurningAWheelKeepsARealDateWithinTheLimits) {
  auto window = std::make_shared<Window>();
  TestDriver driver(*window);
  auto picker = std::make_shared<DatePicker>(QRectF(0, 100, 300, 200));
  window->addSubview(picker);
  std::vector<QDate> told;
  picker->setOnChange([&](const QDate& date) { told.push_back(date); });
  picker->setMinimumDate(QDate(1990, 1, 1));
  picker->setMaximumDate(QDate(2000, 3, 15));

  struct Case {
    QDate from;
    QPointF tap;
    QDate to;
  };
  const Case cases[] = {
      {QDate(1996, 1, 31), {50, 250}, QDate(1996, 2, 29)},   // month forward: the day shrinks to February's last
      {QDate(1995, 2, 28), {250, 250}, QDate(1996, 2, 28)},  // year forward
      {QDate(2000, 2, 20), {50, 250}, QDate(2000, 3, 15)},   // past the maximum: held at it
      {QDate(1990, 1, 1), {150, 150}, QDate(1990, 1, 1)},    // before the first day: nothing to turn to
  };
  for (const Case& each : cases) {
    picker->setDate(each.from);
    told.clear();
    ASSERT_TRUE(driver.tapAt(each.tap));
    EXPECT_EQ(picker->date(), each.to) << each.from.toString(Qt::ISODate).toStdString();
    if (each.from != each.to) {
      EXPECT_EQ(told, std::vector<QDate>{each.to});
    }
  }
  picker->setDate(QDate(2010, 1, 1));
  EXPECT_EQ(picker->date(), QDate(2000, 3, 15)) << "set dates are kept inside too";
}

// A birthday sixteen years back: one drag on the year wheel and a few steps of the
// mouse wheel on the month wheel, each wheel's rows 32 high.
TEST(DatePickerTest, ADragTurnsAsFarAsItGoesAndTheMouseWheelTurnsARowAStep) {
  auto window = std::make_shared<Window>();
  auto picker = std::make_shared<DatePicker>(QRectF(0, 100, 300, 200));
  window->addSubview(picker);
  std::vector<QDate> told;
  picker->setOnChange([&](const QDate& date) { told.push_back(date); });
  picker->setMinimumDate(QDate(1900, 1, 1));
  picker->setMaximumDate(QDate(2025, 6, 10));

  // Pulling the year wheel down 16 rows brings the earlier years, told once at the end.
  window->sendTouch(Window::TouchPhase::Began, {250, 120});
  for (int step = 1; step <= 16; ++step) window->sendTouch(Window::TouchPhase::Moved, {250, 120 + step * 32.0});
  window->sendTouch(Window::TouchPhase::Ended, {250, 120 + 16 * 32});
  EXPECT_EQ(picker->date(), QDate(2009, 6, 10));
  EXPECT_EQ(told, std::vector<QDate>{QDate(2009, 6, 10)});

  window->sendTouch(Window::TouchPhase::Began, {250, 200});
  window->sendTouch(Window::TouchPhase::Moved, {250, 200 - 3 * 32});
  window->sendTouch(Window::TouchPhase::Cancelled, {250, 200 - 3 * 32});
  EXPECT_EQ(picker->date(), QDate(2009, 6, 10)) << "a cancelled drag turns nothing";

  // A mouse wheel's step is 30 points: down turns on, up turns back.
  for (int step = 0; step < 3; ++step) window->sendScroll({50, 200}, {0, 30});
  EXPECT_EQ(picker->date(), QDate(2009, 9, 10));
  window->sendScroll({50, 200}, {0, -30});
  EXPECT_EQ(picker->date(), QDate(2009, 8, 10));
  for (int step = 0; step < 4; ++step) window->sendScroll({150, 200}, {0, 4});
  EXPECT_EQ(picker->date(), QDate(2009, 8, 11)) << "a trackpad's small steps add up to a row at half a row's travel";
}

}  // namespace
