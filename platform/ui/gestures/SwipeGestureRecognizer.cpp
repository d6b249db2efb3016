/*
 * Waits for the touch to lift, then judges the stroke by the straight line from its first point to
 * its last.
 */
#include "platform/ui/gestures/SwipeGestureRecognizer.h"

#include "platform/ui/gestures/GestureThresholds.h"

#include <cmath>

namespace platform::ui {

void SwipeGestureRecognizer::touchesMoved(const Touch& touch) { track(touch); }

void SwipeGestureRecognizer::touchesEnded(const Touch& touch) {
  track(touch);
  if (state() != State::Possible) return;
  const QPointF delta = touch.locationInWindow - firstTouch().locationInWindow;
  // The longer axis decides and a tie counts as horizontal: (30, -40) is an Up stroke of 40.
  const bool horizontal = std::abs(delta.x()) >= std::abs(delta.y());
  const double distance = horizontal ? std::abs(delta.x()) : std::abs(delta.y());
  const unsigned stroke = horizontal ? (delta.x() > 0 ? Right : Left) : (delta.y() > 0 ? Down : Up);
  setState(distance >= gesture::swipeMinimumDistance && (direction_ & stroke) ? Recognized : State::Failed);
}

}  // namespace platform::ui
