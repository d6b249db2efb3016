/*
 * Drives real controls inside a window through simulated taps, swipes and keystrokes, then checks
 * their values, their delegates' answers and the pixels they draw. The fixture's add() places a
 * control in the window and hooks it to a running count of change events, so expected counts build
 * up over a test. Typed text goes to whichever view has the keyboard, so tests tap a field or text
 * view before typing into it. Caret tests take a picture before and after a step and measure the
 * area that differs.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/Keyboard.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace platform::foundation;
using namespace platform::ui;

namespace {
// Holds the window and the driver aimed at it. The window is declared first because the driver's
// initialiser dereferences it.
class ControlTest : public ::testing::Test {
 protected:
  std::shared_ptr<Window> window = std::make_shared<Window>();
  TestDriver driver{*window};
  // Nothing resets this within a test, so each expected count includes the events of the controls
  // added earlier.
  int changes = 0;

  template <typename T>
  std::shared_ptr<T> add(std::shared_ptr<T> control, const QRectF& frame) {
    control->setFrame(frame);
    // One action listens for both event kinds, so the same counter serves value controls and text
    // controls.
    control->addAction(ValueChanged | EditingChanged, [this](Control&) { ++changes; });
    window->addSubview(control);
    return control;
  }
};

// Accepts an edit while the present length plus the new text is at most 4. The replaced range is
// ignored, so a replacement is counted as though nothing were removed. A deletion adds an empty
// text and passes even at the full length: 4 + 0 <= 4.
class Limit : public TextFieldDelegate {
 public:
  bool textFieldShouldChangeCharacters(TextField& field, int, int, const QString& text) override {
    return field.text().size() + text.size() <= 4;
  }
};

// Keeps the keyboard away until told, then keeps it until told.
class Gatekeeper : public TextFieldDelegate {
 public:
  // Both answers start as refusals, so a test has to open each gate itself before the field may
  // begin or end editing.
  bool mayBegin = false;
  bool mayEnd = false;
  bool textFieldShouldBeginEditing(TextField&) override { return mayBegin; }
  bool textFieldShouldEndEditing(TextField&) override { return mayEnd; }
};
}  // namespace

TEST_F(ControlTest, ADelegateDecidesWhenAFieldTakesAndGivesUpTheKeyboard) {
  auto field = add(std::make_shared<TextField>(), {20, 40, 200, 30});
  Gatekeeper gate;
  field->setDelegate(&gate);
  driver.tap(*field);
  EXPECT_FALSE(field->isEditing());
  // Typing reports false when no view takes the keys, which shows that the refused tap left the
  // keyboard with nobody.
  EXPECT_FALSE(driver.type("x"));
  gate.mayBegin = true;
  driver.tap(*field);
  ASSERT_TRUE(field->isEditing());
  // A refusal from the delegate shows both in the returned false and in the field still editing
  // afterwards.
  EXPECT_FALSE(field->resignFirstResponder());
  EXPECT_TRUE(field->isEditing());
  gate.mayEnd = true;
  EXPECT_TRUE(field->resignFirstResponder());
  EXPECT_FALSE(field->isEditing());
}

TEST_F(ControlTest, ValueControlsFollowTouchesAndReportChanges) {
  auto toggle = add(std::make_shared<Switch>(), {20, 40, 51, 31});
  driver.tap(*toggle);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(changes, 1);

  auto slider = add(std::make_shared<Slider>(), {20, 100, 228, 30});
  slider->setMinimumValue(-1);
  // The middle is at 114 of 228, so moving 200 to the right ends at 314, well beyond the slider.
  // The value must stop at the maximum instead of running on.
  driver.swipe(*slider, {200, 0});  // from the middle to past the right end
  EXPECT_DOUBLE_EQ(slider->value(), 1);
  // One change came from the switch, so the slider accounts for four.
  EXPECT_EQ(changes, 5);  // once per step that moved it, none once it stopped at the end

  auto segments =
      add(std::make_shared<SegmentedControl>(QStringList{"Feed", "Discover", "Activity"}), {20, 160, 240, 29});
  // Selecting in code reports no change: the count goes from 5 to 6 below, and that one step
  // belongs to the tap.
  segments->setSelectedSegmentIndex(0);
  // Three equal segments in 240 points are 80 wide each, so x = 200 falls in the third, which runs
  // from 160 to 240 and has index 2.
  driver.tapAt(segments->convertPoint({200, 10}, nullptr));
  EXPECT_EQ(segments->selectedSegmentIndex(), 2);
  EXPECT_EQ(changes, 6);

  auto pages = add(std::make_shared<PageControl>(), {20, 220, 200, 30});
  pages->setNumberOfPages(3);
  // A tap to the right of the dots goes forward one page: 0 to 1, then 1 to 2. The third tap has
  // nowhere to go and reports nothing, so the count rises from 6 to 8.
  driver.tapAt(pages->convertPoint({190, 15}, nullptr));
  driver.tapAt(pages->convertPoint({190, 15}, nullptr));
  driver.tapAt(pages->convertPoint({190, 15}, nullptr));  // already on the last page
  EXPECT_EQ(pages->currentPage(), 2);
  EXPECT_EQ(changes, 8);
  // The three dots stand at 84, 100 and 116: a click on one goes to its page.
  driver.tapAt(pages->convertPoint({85, 15}, nullptr));
  // x = 85 is one point from the first dot, so the control jumps from page 2 straight to page 0
  // and reports a single change rather than one per page passed.
  EXPECT_EQ(pages->currentPage(), 0);
  driver.tapAt(pages->convertPoint({115, 15}, nullptr));
  EXPECT_EQ(pages->currentPage(), 2);
  driver.tapAt(pages->convertPoint({117, 15}, nullptr));  // the dot already lit
  // The jumps to page 0 and back to page 2 add two to the earlier 8. Tapping the dot of the
  // current page adds none.
  EXPECT_EQ(changes, 10);
}

TEST_F(ControlTest, ASliderWithEndPicturesRunsItsTrackBetweenThem) {
  QImage picture(22, 22, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  auto slider = add(std::make_shared<Slider>(), {0, 100, 200, 30});
  slider->setMinimumValueImage(picture);
  slider->setMaximumValueImage(picture);
  struct Case {
    double x;
    double value;
  };
  // The thumb's centre runs from 28 + 14 to 200 - 28 - 14; a touch on a picture holds the end.
  for (const Case& c : {Case{10, 0}, Case{42, 0}, Case{100, 0.5}, Case{158, 1}, Case{195, 1}}) {
    // Starting from 0.3, which no case expects, makes sure that each tap really sets the value and
    // does not just find the previous case's result.
    slider->setValue(0.3);
    // The centre travels from 42 to 158, a run of 116 points. A touch at 100 gives (100 - 42) /
    // 116 = 0.5, while 10 and 195 lie outside the run and are held to 0 and 1.
    driver.tapAt(slider->convertPoint({c.x, 15}, nullptr));
    EXPECT_NEAR(slider->value(), c.value, 1e-9) << c.x;
  }
  const QImage drawn = driver.screenshot();
  // The samples are taken at the middle of each 22 point picture: 11 from the left edge, 200 - 11
  // = 189 for the right one, and 115 as the middle of a slider 30 high that starts at 100.
  EXPECT_EQ(drawn.pixelColor(11, 115), QColor(Qt::red)) << "the minimum picture at the left end";
  EXPECT_EQ(drawn.pixelColor(189, 115), QColor(Qt::red)) << "the maximum picture at the right end";
}

TEST_F(ControlTest, TypingGoesToTheFieldWithTheKeyboard) {
  QStringList notices;
  std::vector<platform::foundation::Observation> observers;
  for (const QString& name : {Keyboard::willShowNotification, Keyboard::willHideNotification}) {
    // The observers are in place before the first tap, so the list holds the notices in the order
    // they were posted, from the first showing on.
    observers.push_back(platform::foundation::NotificationCenter::defaultCenter().addObserver(
        name, nullptr, nullptr, [&](const platform::foundation::Notification& n) { notices << n.name; }));
  }
  auto field = add(std::make_shared<TextField>(), {20, 40, 200, 30});
  Limit limit;
  field->setDelegate(&limit);
  EXPECT_FALSE(driver.type("x"));  // nothing has the keyboard yet
  driver.tap(*field);
  // The limit lets a, b, c and d in and turns away e and f, since 4 + 1 > 4. The backspace then
  // removes d, leaving "abc".
  ASSERT_TRUE(driver.type("abcdef\b"));
  EXPECT_EQ(field->text(), "abc");
  // In a single-line field a newline ends editing and sends the keyboard away, while the text view
  // below takes the same key as part of its text.
  ASSERT_TRUE(driver.type("\n"));
  EXPECT_FALSE(field->isEditing());
  EXPECT_EQ(notices, QStringList({Keyboard::willShowNotification, Keyboard::willHideNotification}));

  auto notes = add(std::make_shared<TextView>(), {20, 100, 200, 100});
  driver.tap(*notes);
  driver.type("one\ntwo");
  EXPECT_EQ(notes->text(), "one\ntwo");
  // Editing is switched off while the text view is the last one tapped, so the next key must be
  // dropped even without another tap elsewhere.
  notes->setEditable(false);
  driver.type("!");
  EXPECT_EQ(notes->text(), "one\ntwo");

  field->setSecureTextEntry(true);
  // The field still holds "abc" from earlier, but a secure field must not offer its plain text to
  // a search of what is shown.
  EXPECT_EQ(driver.findByText("abc"), nullptr);
}

namespace {
// Records what a text view tells its delegate, with the caret at each telling.
class EditLog : public TextViewDelegate {
 public:
  // The caret is read inside the callback, so an entry shows what a delegate would see at that
  // moment, not where the caret ends up later.
  std::vector<TextSelection> caretsAtChange;
  int selectionChanges = 0;
  void textViewDidChange(TextView& view) override { caretsAtChange.push_back(view.selectedRange()); }
  void textViewDidChangeSelection(TextView&) override { ++selectionChanges; }
};
}  // namespace

TEST_F(ControlTest, TypingGoesInAtTheCaretAndReplacesTheSelection) {
  auto notes = add(std::make_shared<TextView>(), {20, 100, 200, 100});
  EditLog log;
  notes->setDelegate(&log);
  driver.tap(*notes);
  ASSERT_TRUE(driver.type("hello world"));
  notes->setSelectedRange({5, 0});
  // The log was attached before the tap and the typing, so a count of 1 means that neither told
  // the delegate of a selection change; the call in code did.
  EXPECT_EQ(log.selectionChanges, 1);
  driver.type(",");
  EXPECT_EQ(notes->text(), "hello, world");
  EXPECT_EQ(log.caretsAtChange.back(), (TextSelection{6, 0})) << "the delegate sees the caret after the insertion";
  // The caret stands at 6, after the comma. The first backspace takes the comma and the second the
  // "o", which leaves the caret at 4.
  driver.type("\b\b");
  EXPECT_EQ(notes->text(), "hell world");
  EXPECT_EQ(notes->selectedRange(), (TextSelection{4, 0}));

  // A range is a start and a length: {5, 5} covers "world" in "hell world", and {0, 4} further
  // down covers "hell".
  notes->setSelectedRange({5, 5});
  driver.type("there");
  EXPECT_EQ(notes->text(), "hell there");
  notes->setSelectedRange({0, 4});
  driver.type("\b");
  EXPECT_EQ(notes->text(), " there") << "a backspace removes the selection alone";
  notes->moveCaret(-3);
  driver.type("o");
  EXPECT_EQ(notes->text(), "o there") << "the caret cannot go before the start";

  notes->setSelectedRange({99, 99});
  // The text "o there" has 7 units, so a start of 99 is pulled back to 7 and no length remains
  // beyond it.
  EXPECT_EQ(notes->selectedRange(), (TextSelection{7, 0}));
  // QString stores UTF-16, so these four UTF-8 bytes become a surrogate pair. Removing one unit
  // per backspace would leave half a character in the text.
  driver.type(QString::fromUtf8("\xF0\x9F\x8E\xA4") + "\b");
  EXPECT_EQ(notes->text(), "o there") << "a character of two units goes whole";

  // A tap on the text's first character puts the caret before it.
  ASSERT_TRUE(driver.tapAt({21, 150}));
  driver.type("X");
  EXPECT_EQ(notes->text(), "Xo there");
}

namespace {
// The smallest rectangle holding every pixel that differs between the two pictures.
QRect changedArea(const QImage& before, const QImage& after) {
  // Starts as a null rectangle, which a union ignores, so equal pictures give an empty result. The
  // second picture is read at the first one's coordinates and must be at least as large.
  QRect area;
  for (int y = 0; y < before.height(); ++y) {
    for (int x = 0; x < before.width(); ++x) {
      if (before.pixel(x, y) != after.pixel(x, y)) area |= QRect(x, y, 1, 1);
    }
  }
  return area;
}

// The rightmost column holding ink of the text inside `area`.
int rightmostInk(const QImage& image, const QRect& area) {
  // Stays -1 when the area holds no dark pixel.
  int right = -1;
  // The bottom and right of a QRect are its last row and column, hence the inclusive bounds.
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      // Ink means darker than mid grey, so this needs dark text on a light ground, and the pale
      // edge pixels of smoothed letters are left out.
      if (qGray(image.pixel(x, y)) < 128) right = qMax(right, x);
    }
  }
  return right;
}
}  // namespace

TEST_F(ControlTest, TheTextWithTheKeyboardShowsItsCaretWhereTypingGoesIn) {
  window->setBackgroundColor(Qt::white);
  auto notes = add(std::make_shared<TextView>(), {20, 100, 200, 100});
  notes->setText("hello");
  // This picture has the text but no caret. Later pictures are compared with it, so while the text
  // is unchanged the caret is what differs.
  const QImage idle = driver.screenshot();
  driver.tap(*notes);
  ASSERT_TRUE(notes->isEditing());

  const QRect atEnd = changedArea(idle, driver.screenshot());
  ASSERT_FALSE(atEnd.isEmpty()) << "no caret drawn";
  EXPECT_LE(atEnd.width(), 3);
  EXPECT_GE(atEnd.height(), 15) << "a caret as tall as the line";
  EXPECT_NEAR(atEnd.left(), rightmostInk(idle, QRect(20, 100, 200, 100)), 3) << "after the last character";

  notes->setSelectedRange({0, 0});
  EXPECT_NEAR(changedArea(idle, driver.screenshot()).left(), 20, 2) << "before the first character";
  notes->setSelectedRange({0, 3});
  EXPECT_TRUE(changedArea(idle, driver.screenshot()).isEmpty()) << "a selection is no caret";

  notes->setText("");
  const QRect empty = changedArea(idle, driver.screenshot());
  EXPECT_NEAR(empty.left(), 20, 2) << "an empty view keeps a caret at its start";
  EXPECT_GE(empty.height(), 15);

  auto field = add(std::make_shared<TextField>(), {20, 300, 200, 30});
  field->setPlaceholder("Name");
  // Taken while the text view still has the keyboard, so its caret is in this picture. After the
  // tap both places differ: one caret has gone and another has come.
  const QImage placeholder = driver.screenshot();
  driver.tap(*field);
  const QRect changed = changedArea(placeholder, driver.screenshot());
  // The differences come back as one rectangle spanning both views, so it is cut by a view's frame
  // to look at that view's part.
  EXPECT_NEAR(changed.intersected(field->frame().toRect()).left(), 20, 2) << "the caret stands before the placeholder";
  EXPECT_FALSE(changed.intersected(notes->frame().toRect()).isEmpty()) << "the caret leaves with the keyboard";
}
