/*
 * Builds small view trees in a window and reads them through the test driver as a screen reader
 * would. One test follows the reading order through plain views, a container with its own element
 * list and a modal view. The other follows one element's frame from container to window
 * coordinates, activates it by a tap, and then takes its container away.
 */
#include "platform/ui/accessibility/AccessibilityElement.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {
class AccessibilityTest : public ::testing::Test {
 protected:
  // Declared before the driver, whose initialiser dereferences it.
  std::shared_ptr<Window> window = std::make_shared<Window>();
  TestDriver driver{*window};

  template <typename T>
  std::shared_ptr<T> add(View& parent, std::shared_ptr<T> view, const QRectF& frame) {
    view->setFrame(frame);
    parent.addSubview(view);
    return view;
  }
  std::shared_ptr<Button> button(View& parent, const QString& title, const QRectF& frame) {
    auto made = add(parent, std::make_shared<Button>(), frame);
    made->setTitle(title);
    return made;
  }
  // Lists the labels in the order the driver visits the elements, so one comparison checks order,
  // omissions and repeats together.
  QStringList spoken() const {
    QStringList labels;
    for (Accessible* element : driver.accessibilityElements()) labels << TestDriver::spokenLabel(*element);
    return labels;
  }
};

TEST_F(AccessibilityTest, TheReaderVisitsElementsContainersAndModalViewsAsAScreenReaderDoes) {
  auto title = add(*window, std::make_shared<Label>(), QRectF(0, 0, 200, 30));
  title->setText(QStringLiteral("Title"));
  auto ok = button(*window, QStringLiteral("OK"), QRectF(0, 40, 100, 40));
  auto hidden = button(*window, QStringLiteral("Hidden"), QRectF(0, 90, 100, 40));
  hidden->setHidden(true);
  // A container answers its own elements, in its order, in place of its subviews.
  auto panel = add(*window, std::make_shared<View>(), QRectF(0, 200, 300, 100));
  auto first = button(*panel, QStringLiteral("First"), QRectF(0, 0, 100, 40));
  auto second = button(*panel, QStringLiteral("Second"), QRectF(100, 0, 100, 40));
  // The knob is no view and is never added as a subview; the reader finds it only through the list
  // set on the panel.
  auto knob = std::make_shared<AccessibilityElement>(*panel);
  knob->setAccessibilityLabel(QStringLiteral("Knob"));
  // Deliberately not the layout order: First lies at x 0 and Second at x 100, yet Second is to be
  // read first.
  panel->setAccessibilityElements({second, knob, first});

  EXPECT_EQ(spoken(), (QStringList{"Title", "OK", "Second", "Knob", "First"}))
      << "a button is read once, not again through its title label";
  EXPECT_EQ(panel->accessibilityElementCount(), 3);
  EXPECT_EQ(panel->accessibilityElementAtIndex(1), knob.get());
  // Valid indexes run from 0 to 2, so 3 is just past the end and gives null. The search the other
  // way answers -1 for an element outside the list.
  EXPECT_EQ(panel->accessibilityElementAtIndex(3), nullptr);
  EXPECT_EQ(panel->indexOfAccessibilityElement(*first), 2);
  EXPECT_EQ(panel->indexOfAccessibilityElement(*ok), -1);

  auto sheet = add(*window, std::make_shared<View>(), QRectF(0, 400, 300, 100));
  sheet->setAccessibilityViewIsModal(true);
  button(*sheet, QStringLiteral("Cancel"), QRectF(0, 0, 100, 40));
  EXPECT_EQ(spoken(), QStringList{"Cancel"}) << "a modal view shuts out everything beside it";
  sheet->setHidden(true);
  // Hiding the modal view lifts its hold, so Title, OK, Second, Knob and First can be read again.
  EXPECT_EQ(spoken().size(), 5);
}

TEST_F(AccessibilityTest, AnElementIsPlacedThroughItsContainerAndActivatedByATapOnIt) {
  auto scroller = add(*window, std::make_shared<ScrollView>(), QRectF(20, 100, 200, 200));
  scroller->setContentSize(QSizeF(200, 2000));
  auto target = button(*scroller, QStringLiteral("Target"), QRectF(50, 900, 80, 40));
  int taps = 0;
  target->addAction(TouchUpInside, [&](Control&) { ++taps; });
  // Has the same frame as the button inside the scroller, but no link to it; a tap reaches the
  // button only because both cover the same spot.
  auto element = std::make_shared<AccessibilityElement>(*scroller);
  element->setAccessibilityFrameInContainerSpace(QRectF(50, 900, 80, 40));

  EXPECT_FALSE(driver.accessibilityActivate(*element)) << "scrolled out of the window";
  scroller->setContentOffset(QPointF(0, 850));
  // The scroller's origin is added and its offset taken away: x is 20 + 50 = 70 and y is 100 + 900
  // - 850 = 150.
  EXPECT_EQ(element->accessibilityFrame(), QRectF(70, 150, 80, 40)) << "moved with the container and its scrolling";
  EXPECT_EQ(element->accessibilityFrame(), target->accessibilityFrame());
  ASSERT_TRUE(driver.accessibilityActivate(*element));
  EXPECT_EQ(taps, 1) << "the reader's double tap lands on what the element stands for";

  // Both the window's hold on the scroller and the test's own have to go before it is destroyed.
  // The element does not keep its container alive, so it must cope with the container being gone.
  scroller->removeFromSuperview();
  scroller.reset();
  target.reset();
  EXPECT_EQ(element->accessibilityContainer(), nullptr);
  EXPECT_TRUE(element->accessibilityFrame().isEmpty()) << "an element whose container has gone is off screen";
  EXPECT_FALSE(driver.accessibilityActivate(*element));
}
}  // namespace
