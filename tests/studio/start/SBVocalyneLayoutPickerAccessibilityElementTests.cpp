/*
 * Drives the layout picker through its accessibility element and checks what a screen reader would
 * hear and where its focus would fall. A test opens a fresh picker, answers the option overlay
 * with the classic or shaped button, then steps, scrolls or activates the element. Layout numbers
 * are read back out of the spoken value and compared with the page control and the collection, so
 * the three have to stay in step. choose() finishes the animations and lays the window out before
 * anything is measured.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "studio/start/SBVocalyneMainMenuController.h"
#include "studio/start/SBVocalyneMainMenuView.h"
#include "tests/studio/start/StartScreenTestSupport.h"

#include <QStringList>

using namespace platform::ui;
using Element = SBVocalyneLayoutPickerAccessibilityElement;

namespace {

const QString pickerLabel = QStringLiteral("Project Layout Picker, Double tap to select layout");

// The layout picker as a screen reader user meets it: the one adjustable element
// that steps over the layouts, read and worked through the test driver.
class SBVocalyneLayoutPickerAccessibilityTest : public starttest::StartScreenTest {
 protected:
  std::shared_ptr<SBVocalyneMainMenuController> picker;

  void open(bool shaped) {
    showPicker();
    choose(shaped);
  }
  void showPicker() {
    // Each call builds a new controller, so the option overlay is up again and no mode is chosen
    // yet.
    picker = SBVocalyneMainMenuController::create();
    show(picker);
  }
  void choose(bool shaped) {
    SBVocalyneMainMenuOverlayView& overlay = picker->mainMenuView().overlayView();
    ASSERT_TRUE(driver.tap(shaped ? overlay.uniqueButton() : overlay.classicButton()));
    driver.finishAnimations();
    window->layoutIfNeeded();
  }
  Element& element() {
    // The lookup goes by the exact label. On a miss the failure is recorded without ending the
    // test, and the view's own element is returned so that callers still get a valid reference.
    auto* found = dynamic_cast<Element*>(driver.accessibilityElement(pickerLabel));
    EXPECT_NE(found, nullptr) << "the picker's element is not on the screen reader's list";
    return found ? *found : picker->mainMenuView().framePickerAccessibility();
  }
  // "Layout 14, 6 Spots" -> 14; 0 when nothing is read.
  static int layoutNumber(const QString& value) { return value.section(' ', 1, 1).section(',', 0, 0).toInt(); }
  // The labels the reader speaks, in its order, one line each.
  std::string spoken() const {
    QStringList labels;
    // An item without a label adds an empty line, which keeps its place in the order; the page
    // control shows up this way as "" in the expected lists.
    for (Accessible* item : driver.accessibilityElements()) labels << TestDriver::spokenLabel(*item);
    return labels.join('\n').toStdString();
  }
  int page() const { return picker->mainMenuView().pageControl().currentPage(); }
  // Whether the element's layout is where the reader would draw its focus: on screen,
  // inside the collection's visible part.
  bool focusIsOnShownLayout() {
    const CollectionView& collection = picker->mainMenuView().frameCollectionView();
    const QRectF shown = collection.convertRect(collection.bounds(), nullptr);
    const QRectF focus = element().accessibilityFrame();
    // An element with no area has nowhere to draw its focus, so an empty frame counts as not
    // shown.
    return !focus.isEmpty() && shown.contains(focus);
  }
};

TEST_F(SBVocalyneLayoutPickerAccessibilityTest, TheReaderSeesTheOptionsFirstThenThePickerWithItsControls) {
  struct Case {
    bool shaped;
    QStringList labels;
  };
  // The page control has no label; the bar's title follows the screen it tops.
  const Case cases[] = {
      {false,
       {pickerLabel, "", "Select ratio:", "1:1, Ratio", "16:9, Ratio", "4:5, Ratio", "Classic", "Shapes",
        "SELECT LAYOUT"}},
      {true, {pickerLabel, "", "Classic", "Shapes", "SELECT LAYOUT"}},
  };
  for (const Case& c : cases) {
    showPicker();
    EXPECT_EQ(spoken(), QStringList({"Select Option", "Classic", "Shapes", "Cancel"}).join('\n').toStdString())
        << "the option overlay shuts out the dimmed picker";
    int screenChanges = 0;
    // The observer is added after the overlay has been read, so the count covers just what
    // choosing an option brings about.
    const auto observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
        accessibilityScreenChangedNotification, nullptr, nullptr, [&](const auto&) { ++screenChanges; });
    choose(c.shaped);
    EXPECT_EQ(spoken(), c.labels.join('\n').toStdString()) << c.shaped;
    EXPECT_EQ(screenChanges, 1) << "the reader is told the screen changed";
    Element& picked = element();
    EXPECT_TRUE(picked.accessibilityTraits() & AccessibilityTraitAdjustable);
    // The expected count is worked out from the layout itself: the number of frames generated for
    // a 160 by 160 area. A single frame must be read as "1 Spot", not "1 Spots".
    const int spots = int(SBFrameFactory(QSizeF(160, 160)).generateFrames(picker->frameArray()[0].toMap()).size());
    EXPECT_EQ(picked.accessibilityValue(),
              QStringLiteral("Layout 1, %1 %2").arg(spots).arg(spots == 1 ? "Spot" : "Spots"));
    EXPECT_TRUE(focusIsOnShownLayout());
  }
}

TEST_F(SBVocalyneLayoutPickerAccessibilityTest, SteppingForwardReachesEveryLayoutInOrderAcrossThePages) {
  for (const bool shaped : {false, true}) {
    open(shaped);
    const int layouts = int(picker->frameArray().size());
    ASSERT_GT(layouts, 12) << "the list spans more than one page";
    Element& picked = element();
    // The list starts with the layout read before any step, so n layouts take n - 1 increments.
    QList<int> reached{layoutNumber(picked.accessibilityValue())};
    for (int step = 1; step < layouts; ++step) {
      driver.accessibilityIncrement(picked);
      reached << layoutNumber(picked.accessibilityValue());
      // Step 11 is still on page 0 with layout 12; step 12 is the first on page 1, with layout 13.
      ASSERT_EQ(page(), step / 12) << "the page control follows, shaped " << shaped << " step " << step;
      ASSERT_TRUE(focusIsOnShownLayout()) << "the collection is on the page, shaped " << shaped << " step " << step;
    }
    QList<int> expected;
    for (int number = 1; number <= layouts; ++number) expected << number;
    EXPECT_EQ(reached, expected) << shaped;

    EXPECT_FALSE(picked.accessibilityScrollForward()) << "nothing lies past the last layout";
    driver.accessibilityIncrement(picked);
    EXPECT_EQ(layoutNumber(picked.accessibilityValue()), layouts);
    EXPECT_EQ(page(), picker->totalPageCount() - 1);
  }
}

TEST_F(SBVocalyneLayoutPickerAccessibilityTest, SteppingBackTurnsToThePreviousPageAndStopsAtTheFirstLayout) {
  open(false);
  Element& picked = element();
  int layoutChanges = 0;
  const auto observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      accessibilityLayoutChangedNotification, nullptr, nullptr, [&](const auto&) { ++layoutChanges; });
  // 24 steps from layout 1 end on layout 25, which is slot 0 of page 2 because 24 / 12 = 2.
  for (int step = 0; step < 24; ++step) driver.accessibilityIncrement(picked);
  ASSERT_EQ(layoutNumber(picked.accessibilityValue()), 25);
  EXPECT_EQ(layoutChanges, 24) << "each step asks the reader to read the element again";

  // Going back across a page edge lands on the first slot of the previous page, not on its last:
  // from 25 the element reads 13, not 24. Stepping back is therefore not the exact reverse of
  // stepping forward.
  driver.accessibilityDecrement(picked);
  EXPECT_EQ(layoutNumber(picked.accessibilityValue()), 13) << "back from slot 0 of page 2 to slot 0 of page 1";
  EXPECT_EQ(page(), 1);
  EXPECT_TRUE(focusIsOnShownLayout());

  struct Case {
    AccessibilityScrollDirection direction;
    bool scrolls;
    int layout;
  };
  // The rows run in order on one element: Left moves on from 13 to 14, Right comes back to 13, and
  // Up and Next are refused and leave it there.
  const Case cases[] = {{AccessibilityScrollDirection::Left, true, 14},
                        {AccessibilityScrollDirection::Right, true, 13},
                        {AccessibilityScrollDirection::Up, false, 13},
                        {AccessibilityScrollDirection::Next, false, 13}};
  for (const Case& c : cases) {
    EXPECT_EQ(driver.accessibilityScroll(picked, c.direction), c.scrolls) << int(c.direction);
    EXPECT_EQ(layoutNumber(picked.accessibilityValue()), c.layout) << int(c.direction);
  }

  // By the same rule the first decrement already goes from 13 to 1; the other twelve must leave it
  // there.
  for (int step = 0; step < 13; ++step) driver.accessibilityDecrement(picked);
  EXPECT_EQ(layoutNumber(picked.accessibilityValue()), 1);
  EXPECT_EQ(page(), 0);
  // A refused step must stay silent, so the count is noted here and compared after two more
  // attempts to go back.
  const int changesAtStart = layoutChanges;
  EXPECT_FALSE(picked.accessibilityScrollBackward());
  driver.accessibilityDecrement(picked);
  EXPECT_EQ(layoutNumber(picked.accessibilityValue()), 1) << "nothing lies before the first layout";
  EXPECT_EQ(picked.assetPreviewSection(), 0);
  EXPECT_EQ(layoutChanges, changesAtStart);
}

TEST_F(SBVocalyneLayoutPickerAccessibilityTest, ADoubleTapOpensTheLengthPickerWithTheLayoutRead) {
  open(false);
  Element& picked = element();
  for (int step = 0; step < 13; ++step) driver.accessibilityIncrement(picked);
  ASSERT_EQ(layoutNumber(picked.accessibilityValue()), 14);
  ASSERT_TRUE(driver.accessibilityActivate(picked));
  driver.finishAnimations();
  auto* length = dynamic_cast<SBVocalyneTimeController*>(navigation->topViewController());
  ASSERT_NE(length, nullptr);
  // The spoken number counts from 1 and the array from 0, so layout 14 is entry 13.
  EXPECT_EQ(length->frameDictionary(), picker->frameArray()[13].toMap());
}

TEST_F(SBVocalyneLayoutPickerAccessibilityTest, TurningThePageOrTheModeStartsTheElementOnTheFirstLayoutShown) {
  open(false);
  Element& picked = element();
  // Three steps move the element to layout 4. Reading 13 after the page turn then shows that it
  // was reset to the first layout of page 1; carried over to slot 3 it would read 16.
  for (int step = 0; step < 3; ++step) driver.accessibilityIncrement(picked);
  PageControl& pages = picker->mainMenuView().pageControl();
  const QRectF dots = pages.convertRect(pages.bounds(), nullptr);
  // The tap lands 4 points inside the right end of the page control, where it is expected to turn
  // one page forward.
  ASSERT_TRUE(driver.tapAt(QPointF(dots.right() - 4, dots.center().y())));
  window->layoutIfNeeded();
  EXPECT_EQ(page(), 1) << "the page control keeps the page it was turned to";
  EXPECT_EQ(layoutNumber(element().accessibilityValue()), 13);
  EXPECT_TRUE(focusIsOnShownLayout());

  // The mode is changed from page 1, so a page or an element that failed to return to the start
  // would show.
  ASSERT_TRUE(driver.tap(picker->mainMenuView().uniqueFrameButton()));
  driver.finishAnimations();
  window->layoutIfNeeded();
  EXPECT_EQ(page(), 0);
  EXPECT_EQ(layoutNumber(element().accessibilityValue()), 1);
}

}  // namespace
