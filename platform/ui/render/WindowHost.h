#pragma once

#include <QRasterWindow>

#include <memory>

class QTimer;

namespace platform::ui {

class Window;

// Shows a window of ours on the desktop and turns the mouse into one finger and the
// wheel into scrolling. On every frame tick it draws the window again only when
// something may have changed what it shows: a change to a view or layer, any other
// work of the main loop since the last drawing (an input event, a timer such as an
// animation's or a spinner's, a reply, a queued task), or a layer on show whose
// content moves by itself (a playing video, a running camera). A window with nothing
// moving draws nothing.
class WindowHost : public QRasterWindow {
 public:
  explicit WindowHost(std::shared_ptr<ui::Window> window);
  ~WindowHost() override;

  ui::Window& window() const { return *window_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class MainLoopWork;
  void frameTick();

  std::shared_ptr<ui::Window> window_;
  std::unique_ptr<MainLoopWork> work_;
  // What had happened by the last drawing.
  quint64 drawnViewChanges_ = 0;
  quint64 drawnWork_ = 0;
  double pinchScale_ = 1;
  double rotation_ = 0;
  std::unique_ptr<QTimer> frameTimer_;
};

}  // namespace platform::ui
