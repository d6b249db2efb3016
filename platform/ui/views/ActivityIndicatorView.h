#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::foundation {
class Timer;
}

namespace platform::ui {

// A spinner shown while something is on its way; hidden when stopped if asked.
class ActivityIndicatorView : public View {
 public:
  explicit ActivityIndicatorView(const QRectF& frame = {0, 0, 20, 20});
  ~ActivityIndicatorView() override;

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return timer_ != nullptr; }
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool hides);
  QColor color() const { return color_; }
  void setColor(const QColor& color) { color_ = color; }

  void draw(QPainter& painter) const override;

 private:
  std::shared_ptr<foundation::Timer> timer_;
  int step_ = 0;
  bool hidesWhenStopped_ = true;
  QColor color_{Qt::gray};
};

}  // namespace platform::ui
