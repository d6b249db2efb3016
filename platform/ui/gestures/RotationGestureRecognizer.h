#pragma once

#include "platform/ui/gestures/TwoFingerGestureRecognizer.h"

namespace platform::ui {

// Rotation in radians since the gesture began, clockwise. A handler may set it back
// to 0 to read each change on its own.
class RotationGestureRecognizer : public TwoFingerGestureRecognizer {
 public:
  using TwoFingerGestureRecognizer::TwoFingerGestureRecognizer;
  double rotation() const { return rotation_; }
  void setRotation(double rotation) { rotation_ = rotation; }

 protected:
  void start() override { rotation_ = lastMeasure_ = 0; }
  bool measure(double, double rotation) override;

 private:
  double rotation_ = 0;
  double lastMeasure_ = 0;
};

}  // namespace platform::ui
