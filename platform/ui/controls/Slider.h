#pragma once

#include "platform/ui/controls/Control.h"

namespace platform::ui {

// A value between a minimum and a maximum picked by dragging along a track; sends
// ValueChanged while it moves (or only on release when not continuous).
class Slider : public Control {
 public:
  explicit Slider(const QRectF& frame = {});

  double value() const { return value_; }
  void setValue(double value, bool animated = false);
  double minimumValue() const { return minimum_; }
  void setMinimumValue(double minimum);
  double maximumValue() const { return maximum_; }
  void setMaximumValue(double maximum);
  bool isContinuous() const { return continuous_; }
  void setContinuous(bool continuous) { continuous_ = continuous; }
  QColor minimumTrackTintColor() const { return minimumTint_; }
  void setMinimumTrackTintColor(const QColor& color) { minimumTint_ = color; }
  QColor maximumTrackTintColor() const { return maximumTint_; }
  void setMaximumTrackTintColor(const QColor& color) { maximumTint_ = color; }

  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  void draw(QPainter& painter) const override;

 private:
  // Moves the value under the touch; true when it changed.
  bool track(const Touch& touch);

  double value_ = 0;
  double valueAtTouchDown_ = 0;
  double minimum_ = 0;
  double maximum_ = 1;
  bool continuous_ = true;
  QColor minimumTint_{0, 122, 255};
  QColor maximumTint_{182, 182, 182};
};

}  // namespace platform::ui
