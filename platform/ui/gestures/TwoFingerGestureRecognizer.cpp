/*
 * Drives a two-finger gesture's states while subclasses decide, through measure(), whether
 * anything moved.
 */
#include "platform/ui/gestures/TwoFingerGestureRecognizer.h"

namespace platform::ui {

void TwoFingerGestureRecognizer::twoFingers(TwoFingerPhase phase, const QPointF& location, double scale,
                                            double rotation) {
  track({location});
  // Must precede measure(), which compares with the last measure that start() resets.
  if (phase == TwoFingerPhase::Began) start();
  const bool moved = measure(scale, rotation);
  switch (phase) {
    case TwoFingerPhase::Began:
      break;
    case TwoFingerPhase::Changed:
      // The gesture begins at the first real change, not in the Began phase.
      if (moved) setState(state() == State::Possible ? State::Began : State::Changed);
      break;
    case TwoFingerPhase::Ended:
      if (state() == State::Began || state() == State::Changed) setState(State::Ended);
      reset();
      break;
  }
}

}  // namespace platform::ui
