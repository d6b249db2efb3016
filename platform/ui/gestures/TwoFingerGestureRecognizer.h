#pragma once

#include "platform/ui/gestures/GestureRecognizer.h"

namespace platform::ui {

// A pinch or a rotation: two fingers moving together. One finger never makes one.
class TwoFingerGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;

  void touchesMoved(const Touch&) override {}
  void touchesEnded(const Touch&) override {}
  void twoFingers(TwoFingerPhase phase, const QPointF& location, double scale, double rotation) override;

 protected:
  virtual void start() = 0;
  // Takes the gesture's measure since it began; false when it does not move this recogniser.
  virtual bool measure(double scale, double rotation) = 0;
};

}  // namespace platform::ui
