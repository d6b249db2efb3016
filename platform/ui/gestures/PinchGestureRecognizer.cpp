/*
 * Multiplies the ratio of each measure to the last into the scale, so a value set by a handler
 * carries on from there.
 */
#include "platform/ui/gestures/PinchGestureRecognizer.h"

namespace platform::ui {

bool PinchGestureRecognizer::measure(double scale, double) {
  if (scale == lastMeasure_ || lastMeasure_ == 0) return false;
  scale_ *= scale / lastMeasure_;
  lastMeasure_ = scale;
  return true;
}

}  // namespace platform::ui
