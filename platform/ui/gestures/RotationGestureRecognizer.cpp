/*
 * Adds each measure's difference from the last, so a value set by a handler carries on from there.
 */
#include "platform/ui/gestures/RotationGestureRecognizer.h"

namespace platform::ui {

bool RotationGestureRecognizer::measure(double, double rotation) {
  if (rotation == lastMeasure_) return false;
  rotation_ += rotation - lastMeasure_;
  lastMeasure_ = rotation;
  return true;
}

}  // namespace platform::ui
