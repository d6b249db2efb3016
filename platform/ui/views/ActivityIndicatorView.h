#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::foundation {
class Timer;
}

namespace platform::ui {

// A spinner shown while something is on its way; hidden when stopped if asked. It
// turns only while it is in a window: one left animating on a screen that is not shown
// (another tab, a page gone) wakes nothing.
class ActivityIndicatorView : public View {
 public:
  explicit ActivityIndicatorView(const QRectF& frame = {0, 0, 20, 20});
  ~ActivityIndicatorView() override;

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool hides);
  QColor color() const { return color_; }
  void setColor(const QColor& color) { color_ = color; }

  void draw(QPainter& painter) const override;

 protected:
  void didMoveToWindow() override;

 private:
  // Turns while animating in a window, else stands still.
  void updateTurning();

  std::shared_ptr<foundation::Timer> timer_;
  bool animating_ = false;
  int step_ = 0;
  bool hidesWhenStopped_ = true;
  QColor color_{Qt::gray};
};

}  // namespace platform::ui
