#pragma once

#include "platform/ui/gestures/TwoFingerGestureRecognizer.h"

namespace platform::ui {

// Scale: the fingers' distance over their distance when the gesture began. A handler
// may set it back to 1 to read each change on its own.
class PinchGestureRecognizer : public TwoFingerGestureRecognizer {
 public:
  using TwoFingerGestureRecognizer::TwoFingerGestureRecognizer;
  double scale() const { return scale_; }
  void setScale(double scale) { scale_ = scale; }

 protected:
  void start() override { scale_ = lastMeasure_ = 1; }
  bool measure(double scale, double) override;

 private:
  double scale_ = 1;
  double lastMeasure_ = 1;
};

}  // namespace platform::ui
