/*
 * Declares a press recogniser that handles the began, moved, ended and cancelled callbacks and the
 * reset itself, and holds its timer by shared pointer.
 */
#pragma once

#include "platform/ui/gestures/GestureRecognizer.h"

#include <memory>

namespace platform::foundation {
class Timer;
}

namespace platform::ui {

// A touch held still for `minimumPressDuration`: begins then, reports moves, ends on lift.
class LongPressGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  ~LongPressGestureRecognizer() override;

  double minimumPressDuration() const { return minimumDuration_; }
  // Only stores the new duration, in seconds; a timer that is already set is left as it is.
  void setMinimumPressDuration(double seconds) { minimumDuration_ = seconds; }

  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  void touchesCancelled(const Touch& touch) override;
  void reset() override;

 private:
  double minimumDuration_ = 0.5;
  std::shared_ptr<foundation::Timer> timer_;
};

}  // namespace platform::ui
