#pragma once

#include "platform/ui/accessibility/AccessibilityTraits.h"

#include <QImage>
#include <QPointF>
#include <QString>

#include <functional>
#include <vector>

namespace platform::ui {

class Accessible;
class View;
class Window;

// Drives a window as a user would, for tests and scripted runs: finds views by
// what they show, touches them through the window's own touch dispatch, reads and
// works the screen as a screen reader does, and takes screenshots.
class TestDriver {
 public:
  explicit TestDriver(Window& window) : window_(window) {}

  // The front-most visible view whose accessibility identifier, accessibility
  // label or displayed text equals `text`; null when none.
  View* find(const QString& text) const;
  View* findByIdentifier(const QString& identifier) const;
  View* findByLabel(const QString& label) const;
  View* findByText(const QString& text) const;
  std::vector<View*> findAll(const std::function<bool(const View&)>& matches) const;
  // Whether the view and all its ancestors are shown and it lies in the window.
  bool isVisible(const View& view) const;

  // Each returns false when the view is not there to touch.
  bool tap(View& view);
  bool tap(const QString& text);
  bool tapAt(const QPointF& locationInWindow);
  bool longPress(View& view, double seconds = 0.6);
  // A right click at `locationInWindow`; false when it opened no context menu.
  bool secondaryClickAt(const QPointF& locationInWindow);
  bool swipe(View& view, const QPointF& delta, int steps = 8);
  bool scroll(View& view, const QPointF& delta);
  // Two fingers on the view's centre spreading to `scale` and turning by `rotation` radians.
  bool pinch(View& view, double scale, double rotation = 0, int steps = 4);
  // Types into the view that has the keyboard; false when none has it.
  bool type(const QString& text);
  // A key without text (an arrow, Backspace...), as the window gets it; false when nothing took it.
  bool pressKey(Qt::Key key);
  // Taps the view labelled `label` and types `text` into it; false when either fails.
  bool typeInto(const QString& label, const QString& text);

  // What a screen reader visits, in its order: within the front-most shown modal view
  // when there is one, else the whole window. An accessibility element is read as
  // itself, a container through its elements, any other view through its subviews;
  // hidden and transparent views are skipped.
  std::vector<Accessible*> accessibilityElements() const;
  // The first of those whose spoken label is `label`; null when none.
  Accessible* accessibilityElement(const QString& label) const;
  // What the reader speaks as the element's label: its accessibility label, or for a
  // view without one the text it shows.
  static QString spokenLabel(const Accessible& element);
  // The reader's double tap: a tap at the centre of the element's frame; false when
  // the frame is off the window.
  bool accessibilityActivate(const Accessible& element);
  // The reader's swipes up and down and its three-finger swipe. Each lays the window
  // out afterwards so that what is read next is current.
  void accessibilityIncrement(Accessible& element);
  void accessibilityDecrement(Accessible& element);
  bool accessibilityScroll(Accessible& element, AccessibilityScrollDirection direction);

  // Runs the main loop until `condition` holds or `seconds` pass. The default leaves
  // room for a loaded machine and the sanitizers: a passing wait never runs it out.
  bool waitFor(const std::function<bool()>& condition, double seconds = patientSeconds) const;
  static constexpr double patientSeconds = 120;
  void finishAnimations() const;

  QImage screenshot() const;
  bool saveScreenshot(const QString& path) const;

 private:
  QPointF centreInWindow(const View& view) const;

  Window& window_;
};

}  // namespace platform::ui
