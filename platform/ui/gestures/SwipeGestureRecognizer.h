#pragma once

#include "platform/ui/gestures/GestureRecognizer.h"

namespace platform::ui {

// A quick stroke in one of the allowed directions, recognised when the touch lifts.
class SwipeGestureRecognizer : public GestureRecognizer {
 public:
  enum Direction : unsigned { Right = 1, Left = 2, Up = 4, Down = 8 };
  using GestureRecognizer::GestureRecognizer;

  unsigned direction() const { return direction_; }
  void setDirection(unsigned direction) { direction_ = direction; }

  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;

 private:
  unsigned direction_ = Right;
};

}  // namespace platform::ui
