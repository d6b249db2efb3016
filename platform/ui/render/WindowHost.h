#pragma once

#include <QRasterWindow>

#include <memory>

class QTimer;

namespace platform::ui {

class Window;

// Shows a window of ours on the desktop: draws it on every frame tick and turns
// the mouse into one finger and the wheel into scrolling.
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
  std::shared_ptr<ui::Window> window_;
  double pinchScale_ = 1;
  double rotation_ = 0;
  std::unique_ptr<QTimer> frameTimer_;
};

}  // namespace platform::ui
