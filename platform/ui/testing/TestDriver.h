#pragma once

#include <QImage>
#include <QPointF>
#include <QString>

#include <functional>
#include <vector>

namespace platform::ui {

class View;
class Window;

// Drives a window as a user would, for tests and scripted runs: finds views by
// what they show, touches them through the window's own touch dispatch, and
// takes screenshots.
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
  bool swipe(View& view, const QPointF& delta, int steps = 8);
  bool scroll(View& view, const QPointF& delta);
  // Two fingers on the view's centre spreading to `scale` and turning by `rotation` radians.
  bool pinch(View& view, double scale, double rotation = 0, int steps = 4);
  // Types into the view that has the keyboard; false when none has it.
  bool type(const QString& text);

  // Runs the main loop until `condition` holds or `seconds` pass.
  bool waitFor(const std::function<bool()>& condition, double seconds = 5) const;
  void finishAnimations() const;

  QImage screenshot() const;
  bool saveScreenshot(const QString& path) const;

 private:
  QPointF centreInWindow(const View& view) const;

  Window& window_;
};

}  // namespace platform::ui
