/*
 * Drives a window host the way a desktop would, with mouse and key events sent straight to it, and
 * checks what reaches the controls, the clipboard and the screen. The input tests put a control in
 * a window, make it first responder where keys are involved, and read its state after each event.
 * The drawing tests use a host that counts its paints: they let the run loop settle, set the count
 * to zero, run for a while and read it again. The application object and the clipboard are shared
 * by the whole process, so what one step leaves there is seen by the next.
 */
#include "platform/foundation/Timer.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/render/WindowHost.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "tests/support/PaintCountingHost.h"
#include "tests/support/RunLoop.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace platform::ui;

TEST(WindowHost, TheMouseActsAsOneFinger) {
  auto window = std::make_shared<Window>();
  auto button = std::make_shared<Button>(Button::Type::Custom, QRectF(100, 200, 80, 40));
  int taps = 0;
  button->addAction(TouchUpInside, [&](Control&) { ++taps; });
  window->addSubview(button);
  WindowHost host(window);
  EXPECT_EQ(host.size(), QSize(375, 667));
  auto click = [&](const QPointF& at) {
    // A click is a press and a release at one point. The buttons argument is the state after the
    // event: left is held once pressed, and nothing is held once released.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, at, Qt::LeftButton, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                        Qt::NoModifier);
      QCoreApplication::sendEvent(&host, &event);
    }
  };
  // The button spans x 100 to 180 and y 200 to 240, so the first click lands inside it and the
  // second misses, which leaves one tap.
  click({140, 220});
  click({20, 20});
  EXPECT_EQ(taps, 1);
  Application::shared().beginIgnoringInteractionEvents();  // while the app blocks input, nothing reacts
  click({140, 220});
  // The block belongs to the shared application, not to this window, so it has to be lifted here
  // or clicks in later tests would be ignored too.
  Application::shared().endIgnoringInteractionEvents();
  EXPECT_EQ(taps, 1);
}

// The application is in the background only while its window is hidden or
// minimised: the focus moving to another window leaves it active.
TEST(WindowHost, TheApplicationIsActiveWhileItsWindowShows) {
  WindowHost host(std::make_shared<Window>());
  host.show();
  EXPECT_EQ(Application::shared().applicationState(), Application::State::Active);
  host.showMinimized();
  // The window system may report the new state through a queued event, so the queue is run before
  // the state is read.
  QCoreApplication::processEvents();
  EXPECT_EQ(Application::shared().applicationState(), Application::State::Background);
  host.showNormal();
  QCoreApplication::processEvents();
  EXPECT_EQ(Application::shared().applicationState(), Application::State::Active);
  host.hide();
  EXPECT_EQ(Application::shared().applicationState(), Application::State::Background);
  host.show();
  EXPECT_EQ(Application::shared().applicationState(), Application::State::Active);
}

namespace {
// A key as the desktop sends it, with the text it types and the modifiers held.
void press(WindowHost& host, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // The event is delivered before the call returns, so a caller can check the text on its next
  // line. No release follows.
  QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
  QCoreApplication::sendEvent(&host, &event);
}
}  // namespace

TEST(WindowHost, EveryPrintableCharacterIsTypedAndControlCharactersAreNot) {
  struct Case {
    const char* name;
    QString typed;
    bool taken;
  };
  // Text is held in UTF-16 units, so one visible character may be several: the guitar takes two
  // and the flag four. Such a group has to be typed whole, while the lone unit 0xD83C, the first
  // half of a pair, is refused.
  const Case cases[] = {
      {"accented letter", QStringLiteral("é"), true},
      {"note", QStringLiteral("♪"), true},
      {"emoji outside the basic plane", QStringLiteral("🎸"), true},
      {"emoji joined into one", QStringLiteral("👩‍🎤"), true},
      {"flag", QStringLiteral("🇳🇴"), true},
      {"Ctrl+V's text without the key", QStringLiteral("\x16"), false},
      {"delete", QStringLiteral("\x7f"), false},
      {"half of a character", QString(QChar(0xd83c)), false},
  };
  auto window = std::make_shared<Window>();
  auto view = std::make_shared<TextView>(QRectF(0, 100, 300, 200));
  window->addSubview(view);
  WindowHost host(window);
  ASSERT_TRUE(view->becomeFirstResponder());
  for (const Case& c : cases) {
    // Starting each case from the same letter keeps one case from affecting the next, and shows
    // that typed text lands after what is there.
    view->setText(QStringLiteral("a"));
    // With an unknown key, only the text can decide whether anything is typed.
    press(host, Qt::Key_unknown, c.typed);
    EXPECT_EQ(view->text(), c.taken ? "a" + c.typed : QStringLiteral("a")) << c.name;
  }
  // The guitar fills positions 1 and 2 and the b is at 3, so one step right from 1 must end at 3;
  // stopping at 2 would split the pair.
  view->setText(QStringLiteral("a🎸b"));
  view->setSelectedRange({1, 0});
  press(host, Qt::Key_Right, {});
  EXPECT_EQ(view->selectedRange().location, 3) << "the arrow passes the emoji whole";
  press(host, Qt::Key_Left, {});
  EXPECT_EQ(view->selectedRange().location, 1);
}

TEST(WindowHost, TheDesktopsEditKeysCopyCutPasteAndSelectAllThroughTheClipboard) {
  auto window = std::make_shared<Window>();
  auto field = std::make_shared<TextField>(QRectF(0, 60, 300, 40));
  auto view = std::make_shared<TextView>(QRectF(0, 100, 300, 200));
  window->addSubview(field);
  window->addSubview(view);
  WindowHost host(window);
  QClipboard& clipboard = *QGuiApplication::clipboard();

  ASSERT_TRUE(field->becomeFirstResponder());
  field->setText(QStringLiteral("bass 🎸"));
  // These shortcuts arrive with a control character as their text. It must not be typed over the
  // selection, which is why the field is compared again after the copy.
  press(host, Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
  press(host, Qt::Key_C, QStringLiteral("\x03"), Qt::ControlModifier);
  EXPECT_EQ(clipboard.text(), "bass 🎸") << "Ctrl+A then Ctrl+C";
  EXPECT_EQ(field->text(), "bass 🎸");
  // The copy leaves the selection from Ctrl+A in place, so the cut takes the whole text without
  // selecting again.
  press(host, Qt::Key_X, QStringLiteral("\x18"), Qt::ControlModifier);
  EXPECT_EQ(clipboard.text(), "bass 🎸") << "Ctrl+X";
  EXPECT_TRUE(field->text().isEmpty());
  // In the field the line break \r\n becomes one space, the tab another, and the control character
  // \x07 is dropped. The text view differs only in keeping the break, as a single \n.
  clipboard.setText(QStringLiteral("two\r\nlines\tand a tab\x07"));
  press(host, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
  EXPECT_EQ(field->text(), "two lines and a tab") << "a field takes the lines as one";

  ASSERT_TRUE(view->becomeFirstResponder());
  // Pasting does not use up the clipboard, so the same text serves for the second control.
  press(host, Qt::Key_Insert, {}, Qt::ShiftModifier);
  EXPECT_EQ(view->text(), "two\nlines and a tab") << "Shift+Insert; a text view keeps the lines";

  field->setSecureTextEntry(true);
  ASSERT_TRUE(field->becomeFirstResponder());
  // The clipboard still holds the earlier text, so finding it unchanged after the cut shows that
  // the password never reached it.
  field->setText(QStringLiteral("Tr0mbone"));
  press(host, Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
  press(host, Qt::Key_X, QStringLiteral("\x18"), Qt::ControlModifier);
  EXPECT_EQ(clipboard.text(), "two\r\nlines\tand a tab\x07") << "a password is not copied";
  EXPECT_EQ(field->text(), "Tr0mbone") << "nor cut";
}

namespace {
// Counts the text handed to the view for each change, as a delegate that lays it out would.
class LongestChange : public TextViewDelegate {
 public:
  // The largest replacement seen so far, in UTF-16 units; it is not reset between changes.
  qsizetype longest = 0;
  bool textViewShouldChangeText(TextView&, int, int, const QString& replacement) override {
    longest = std::max(longest, replacement.size());
    // Accepting every change means that any shortening seen in the view was not this delegate's
    // doing.
    return true;
  }
};
}  // namespace

// A paste takes what fits of the clipboard and reads as it is stored: the text that
// turns the direction around is left out.
TEST(WindowHost, APasteKeepsWhatFitsAndLeavesOutDirectionOverrides) {
  auto window = std::make_shared<Window>();
  auto view = std::make_shared<TextView>(QRectF(0, 100, 300, 200));
  window->addSubview(view);
  WindowHost host(window);
  QClipboard& clipboard = *QGuiApplication::clipboard();
  LongestChange delegate;
  view->setDelegate(&delegate);
  // The limit counts UTF-16 units, not visible characters, which matters for the emoji below.
  view->setMaximumLength(160);
  ASSERT_TRUE(view->becomeFirstResponder());
  // Replaces the whole text, pastes at its end and returns what the view then holds, so each call
  // stands alone.
  const auto paste = [&](const QString& before, const QString& clip) {
    view->setText(before);
    clipboard.setText(clip);
    press(host, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    return view->text();
  };

  // Two of the 160 units are taken, so 158 of the five million fit. The delegate must see the text
  // already cut to that length, or laying out each change would cost as much as the full paste.
  EXPECT_EQ(paste(QStringLiteral("ab"), QString(5'000'000, QLatin1Char('x'))), "ab" + QString(158, QLatin1Char('x')))
      << "a huge paste keeps what fits";
  EXPECT_EQ(delegate.longest, 158) << "and no more of it reaches the view";
  // One unit is free but the guitar needs two, so it is left out entirely.
  EXPECT_EQ(paste(QString(159, QLatin1Char('a')), QStringLiteral("🎸")), QString(159, QLatin1Char('a')))
      << "no half of a character";
  EXPECT_EQ(paste(QString(160, QLatin1Char('a')), QStringLiteral("b")), QString(160, QLatin1Char('a')))
      << "a full view takes nothing";

  // Embeddings and isolates go together with the characters that close them, U+202C and U+2069,
  // and the letters between them stay. The mark U+200F encloses nothing and is kept.
  const struct {
    const char* name;
    QString pasted;
    QString kept;
  } directions[] = {
      {"override", QStringLiteral("abc\u202Efdp.exe"), QStringLiteral("abcfdp.exe")},
      {"embeddings", QStringLiteral("\u202Ax\u202By\u202C"), QStringLiteral("xy")},
      {"isolates", QStringLiteral("\u2066a\u2067b\u2068c\u2069"), QStringLiteral("abc")},
      {"marks stay", QStringLiteral("a\u200Fb"), QStringLiteral("a\u200Fb")},
  };
  for (const auto& c : directions) EXPECT_EQ(paste({}, c.pasted), c.kept) << c.name;
}

namespace {
// Content that moves by itself, as a playing video's does.
class MovingLayer : public Layer {
 public:
  // Setting this plain flag notifies nobody, so the host can learn of a change only by asking the
  // layer again.
  bool moving = true;
  bool showsMovingContent() const override { return moving; }
};
}  // namespace

// A window with nothing moving draws nothing; a change, a spinner turning, content
// moving by itself and a click are drawn.
TEST(WindowHost, AnIdleWindowDrawsNothingAndAChangeIsDrawn) {
  auto window = std::make_shared<Window>();
  auto label = std::make_shared<Label>(QRectF(20, 100, 300, 40));
  auto spinner = std::make_shared<ActivityIndicatorView>(QRectF(20, 200, 40, 40));
  window->addSubview(label);
  window->addSubview(spinner);
  testsupport::PaintCountingHost host(window);
  host.show();
  // Nothing can be counted until the window is on screen and has painted once, so the test stops
  // here if that fails.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return host.isExposed() && host.paints > 0; }));
  // Paints still due from showing the window get time to finish, or they would be counted as idle
  // ones.
  testsupport::runLoopFor(0.2);

  host.paints = 0;
  testsupport::runLoopFor(1.0);
  EXPECT_EQ(host.paints, 0) << "a second of an idle window";

  // The count is still zero from the check above, so the next paint comes from this change.
  label->setText(QStringLiteral("changed"));
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return host.paints > 0; })) << "a change is drawn";
  testsupport::runLoopFor(0.2);

  spinner->startAnimating();
  host.paints = 0;
  testsupport::runLoopFor(1.0);
  // The bound is far below a normal frame rate, so a slow machine passes, yet too high for a
  // single repaint to meet it.
  EXPECT_GT(host.paints, 3) << "a turning spinner is drawn as it turns";
  spinner->stopAnimating();
  testsupport::runLoopFor(0.2);

  auto video = std::make_shared<MovingLayer>();
  label->layer().addSublayer(video);
  // Adding the layer is a change in itself and may cause a paint, but more than three in the
  // second need the layer to keep the drawing going.
  host.paints = 0;
  testsupport::runLoopFor(1.0);
  EXPECT_GT(host.paints, 3) << "a playing video is drawn frame after frame";
  video->moving = false;
  // A frame already under way when the flag is cleared may still be painted, so it is let through
  // before counting.
  testsupport::runLoopFor(0.2);
  host.paints = 0;
  testsupport::runLoopFor(1.0);
  EXPECT_EQ(host.paints, 0) << "a stopped one is not";

  host.paints = 0;
  // The pointer moves with no button held and touches no view's content, and a paint is expected
  // all the same.
  QMouseEvent move(QEvent::MouseMove, {30, 30}, {30, 30}, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&host, &move);
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return host.paints > 0; })) << "input may change the window";
}

// Timers that change nothing shown draw nothing: a background poll however often it
// ticks, and a spinner left turning in a view that is not in the window (a tab not
// shown). The spinner drawn again once it is back in the window.
TEST(WindowHost, TimersThatChangeNothingShownDrawNothing) {
  auto window = std::make_shared<Window>();
  auto shown = std::make_shared<View>(QRectF(0, 0, 375, 667));
  window->addSubview(shown);
  testsupport::PaintCountingHost host(window);
  host.show();
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return host.isExposed() && host.paints > 0; }));
  testsupport::runLoopFor(0.2);

  // This view has no parent yet, so its spinner animates outside the window; the local pointer
  // keeps both alive.
  auto offScreen = std::make_shared<View>(QRectF(0, 0, 375, 667));
  auto spinner = std::make_shared<ActivityIndicatorView>(QRectF(20, 200, 40, 40));
  offScreen->addSubview(spinner);
  spinner->startAnimating();
  int ticks = 0;
  // At 0.02 seconds a tick, about fifty fall in the counted second, so asking for more than ten
  // allows for a busy machine. The callback writes to a local variable, so the timer must be
  // stopped before the test ends.
  const auto poll = platform::foundation::Timer::scheduled(0.02, true, [&] { ++ticks; });
  // The mark tells the run loop's drawing side that these ticks are no reason to draw.
  poll->markAsBackgroundPoll();
  testsupport::runLoopFor(0.2);
  host.paints = 0;
  testsupport::runLoopFor(1.0);
  // With the poll stopped, the paints counted from here on can only come from the spinner.
  poll->invalidate();
  EXPECT_GT(ticks, 10) << "the poll ticked";
  EXPECT_EQ(host.paints, 0) << "a second of a poll and of a spinner not in the window";

  // The spinner is not started again: joining the window is enough to have its turning drawn.
  shown->addSubview(offScreen);
  testsupport::runLoopFor(0.2);
  host.paints = 0;
  testsupport::runLoopFor(1.0);
  EXPECT_GT(host.paints, 3) << "the spinner in the window turns";
  // Taking the parent view out is enough to stop the drawing; the spinner itself is not told to
  // stop.
  offScreen->removeFromSuperview();
  testsupport::runLoopFor(0.2);
  host.paints = 0;
  testsupport::runLoopFor(1.0);
  EXPECT_EQ(host.paints, 0) << "and stands still once taken out";
  EXPECT_TRUE(spinner->isAnimating()) << "still animating, to turn when it shows again";
}
