/*
 * Drives a window as a user would: it finds views or accessibility elements, sends touches,
 * gestures and keys to the window, and runs the event loop while waiting. Searches lay the window
 * out first, then walk the view tree and keep what is visible. Actions on a view aim at the centre
 * of its part inside the window and return false if it isn't visible. The window decides who
 * receives the input, so a true result means that it was sent, not that the intended view handled
 * it.
 */
#include "platform/ui/testing/TestDriver.h"

#include "platform/ui/accessibility/Accessible.h"
#include "platform/ui/controls/TextInput.h"
#include "platform/ui/render/Renderer.h"
#include "platform/ui/views/Animator.h"
#include "platform/ui/views/Window.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace platform::ui {

namespace {
// A hidden or fully transparent view ends the walk for its whole subtree. Subviews are collected
// before their superview, so the first match is the front-most and deepest one, which the single
// finders return.
void collect(View& view, const std::function<bool(const View&)>& matches, std::vector<View*>& found) {
  if (view.isHidden() || view.alpha() <= 0) return;
  // Front-most first: later subviews are drawn over earlier ones.
  const auto& subviews = view.subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) collect(**it, matches, found);
  if (matches(view)) found.push_back(&view);
}

// An accessibility element is a leaf: nothing inside it is read. A container's own list of
// elements takes the place of its subviews, which are walked only when that list is empty. The
// order is that of the lists, back to front, unlike collect.
void read(Accessible& item, std::vector<Accessible*>& found) {
  auto* view = dynamic_cast<View*>(&item);
  if (view && (view->isHidden() || view->alpha() <= 0)) return;
  if (item.isAccessibilityElement()) {
    found.push_back(&item);
  } else if (item.accessibilityElementCount() > 0) {
    for (int index = 0; index < item.accessibilityElementCount(); ++index) {
      if (Accessible* element = item.accessibilityElementAtIndex(index)) read(*element, found);
    }
  } else if (view) {
    for (const auto& subview : view->subviews()) read(*subview, found);
  }
}
}  // namespace

std::vector<View*> TestDriver::findAll(const std::function<bool(const View&)>& matches) const {
  window_.layoutIfNeeded();
  std::vector<View*> found;
  // The walk doesn't test position, so isVisible drops matches that lie outside the window.
  collect(
      window_, [&](const View& v) { return matches(v) && isVisible(v); }, found);
  return found;
}

bool TestDriver::isVisible(const View& view) const {
  for (const View* v = &view; v; v = v->superview()) {
    if (v->isHidden() || v->alpha() <= 0) return false;
  }
  // Touching the window's area is enough, so a partly visible view counts.
  return view.window() == &window_ && view.convertRect(view.bounds(), nullptr).intersects(window_.bounds());
}

View* TestDriver::findByIdentifier(const QString& identifier) const {
  const auto found = findAll([&](const View& v) { return v.accessibilityIdentifier() == identifier; });
  return found.empty() ? nullptr : found.front();
}

View* TestDriver::findByLabel(const QString& label) const {
  const auto found = findAll([&](const View& v) { return v.accessibilityLabel() == label; });
  return found.empty() ? nullptr : found.front();
}

View* TestDriver::findByText(const QString& text) const {
  const auto found = findAll([&](const View& v) { return v.displayedText() == text; });
  return found.empty() ? nullptr : found.front();
}

// An identifier match beats a label match, and a label match beats displayed text, wherever the
// views lie in the tree.
View* TestDriver::find(const QString& text) const {
  if (View* view = findByIdentifier(text)) return view;
  if (View* view = findByLabel(text)) return view;
  return findByText(text);
}

std::vector<Accessible*> TestDriver::accessibilityElements() const {
  const auto modal = findAll([](const View& v) { return v.accessibilityViewIsModal(); });
  std::vector<Accessible*> found;
  // A visible modal view confines reading to its own subtree; with several, the front-most one
  // does.
  read(modal.empty() ? static_cast<View&>(window_) : *modal.front(), found);
  return found;
}

Accessible* TestDriver::accessibilityElement(const QString& label) const {
  for (Accessible* element : accessibilityElements()) {
    if (spokenLabel(*element) == label) return element;
  }
  return nullptr;
}

QString TestDriver::spokenLabel(const Accessible& element) {
  const QString label = element.accessibilityLabel();
  const auto* view = dynamic_cast<const View*>(&element);
  return label.isEmpty() && view ? view->displayedText() : label;
}

// Activation is a tap at the middle of the visible part of the element's frame, so it takes the
// same touch path as a finger.
bool TestDriver::accessibilityActivate(const Accessible& element) {
  const QRectF shown = element.accessibilityFrame().intersected(window_.bounds());
  if (shown.isEmpty()) return false;
  return tapAt(shown.center());
}

void TestDriver::accessibilityIncrement(Accessible& element) {
  element.accessibilityIncrement();
  window_.layoutIfNeeded();
}

void TestDriver::accessibilityDecrement(Accessible& element) {
  element.accessibilityDecrement();
  window_.layoutIfNeeded();
}

bool TestDriver::accessibilityScroll(Accessible& element, AccessibilityScrollDirection direction) {
  const bool scrolled = element.accessibilityScroll(direction);
  window_.layoutIfNeeded();
  return scrolled;
}

// A view reaching from y = -40 to y = 60 shows only 0 to 60, so its centre is taken at y = 30,
// inside the window, rather than at 10.
QPointF TestDriver::centreInWindow(const View& view) const {
  const QRectF shown = view.convertRect(view.bounds(), nullptr).intersected(window_.bounds());
  return shown.center();
}

bool TestDriver::tapAt(const QPointF& location) {
  window_.sendTouch(Window::TouchPhase::Began, location);
  window_.sendTouch(Window::TouchPhase::Ended, location);
  return true;
}

bool TestDriver::tap(View& view) {
  if (!isVisible(view)) return false;
  return tapAt(centreInWindow(view));
}

bool TestDriver::tap(const QString& text) {
  View* view = find(text);
  return view && tap(*view);
}

bool TestDriver::longPress(View& view, double seconds) {
  if (!isVisible(view)) return false;
  const QPointF location = centreInWindow(view);
  window_.sendTouch(Window::TouchPhase::Began, location);
  // The condition never holds, so this waits the full time while still delivering events, which
  // lets timers run with the finger down.
  waitFor([] { return false; }, seconds);
  window_.sendTouch(Window::TouchPhase::Ended, location);
  return true;
}

bool TestDriver::secondaryClickAt(const QPointF& locationInWindow) {
  return window_.sendSecondaryClick(locationInWindow);
}

bool TestDriver::swipe(View& view, const QPointF& delta, int steps) {
  if (!isVisible(view)) return false;
  const QPointF start = centreInWindow(view);
  window_.sendTouch(Window::TouchPhase::Began, start);
  // Positions are measured from the start: a delta of 100 in 4 steps moves to 25, 50, 75 and 100.
  for (int i = 1; i <= steps; ++i) window_.sendTouch(Window::TouchPhase::Moved, start + delta * (double(i) / steps));
  window_.sendTouch(Window::TouchPhase::Ended, start + delta);
  return true;
}

bool TestDriver::scroll(View& view, const QPointF& delta) {
  if (!isVisible(view)) return false;
  window_.sendScroll(centreInWindow(view), delta);
  return true;
}

bool TestDriver::pinch(View& view, double scale, double rotation, int steps) {
  if (!isVisible(view)) return false;
  using Phase = GestureRecognizer::TwoFingerPhase;
  const QPointF centre = centreInWindow(view);
  window_.sendTwoFingers(Phase::Began, centre, 1, 0);
  for (int i = 1; i <= steps; ++i) {
    const double t = double(i) / steps;
    // Scale and rotation are totals since the start, not increments: a scale of 2 in 4 steps sends
    // 1.25, 1.5, 1.75 and 2.
    window_.sendTwoFingers(Phase::Changed, centre, 1 + (scale - 1) * t, rotation * t);
  }
  window_.sendTwoFingers(Phase::Ended, centre, scale, rotation);
  return true;
}

bool TestDriver::typeInto(const QString& label, const QString& text) {
  View* field = findByLabel(label);
  // The tap must come first, since typing goes to the window's first responder and not to the
  // field found here.
  return field && tap(*field) && type(text);
}

bool TestDriver::type(const QString& text) {
  // The cast also gives null when there is no first responder, so typing without a focused text
  // input returns false.
  auto* input = dynamic_cast<TextInput*>(window_.firstResponder());
  if (!input) return false;
  for (const QChar c : text) {
    if (c == QLatin1Char('\b')) {
      input->deleteBackward();
    } else {
      input->insertText(QString(c));
    }
  }
  return true;
}

bool TestDriver::pressKey(Qt::Key key) { return window_.sendKey(key, {}); }

// The condition is checked before any event is processed, so one that already holds returns at
// once, even with a time of 0.
bool TestDriver::waitFor(const std::function<bool()>& condition, double seconds) const {
  QDeadlineTimer deadline(qint64(seconds * 1000));
  while (!condition()) {
    if (deadline.hasExpired()) {
      // What is pending by now still counts, however little time the loop was given.
      QCoreApplication::processEvents();
      return condition();
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The short sleep keeps an idle wait from spinning, as processEvents returns as soon as
    // nothing is pending.
    QThread::usleep(200);
  }
  return true;
}

void TestDriver::finishAnimations() const { Animator::shared().finishAll(); }

QImage TestDriver::screenshot() const { return Renderer::image(window_); }

bool TestDriver::saveScreenshot(const QString& path) const { return screenshot().save(path, "PNG"); }

}  // namespace platform::ui
