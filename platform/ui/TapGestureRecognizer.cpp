/*
 * Fails a tap once the touch strays too far, and otherwise decides when it lifts.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include "platform/ui/GestureThresholds.h"

#include <QLineF>

namespace platform::ui {

void TapGestureRecognizer::touchesMoved(const Touch& touch) {
  track(touch);
  // Straight distance from the first touch, not path length: 6 across and 8 down is exactly 10 and
  // still passes.
  if (QLineF(firstTouch().locationInWindow, touch.locationInWindow).length() > gesture::tapSlop) setState(State::Failed);
}

void TapGestureRecognizer::touchesEnded(const Touch& touch) {
  track(touch);
  // A touch that failed while moving is no longer Possible, so lifting cannot recognize it.
  if (state() == State::Possible && touch.tapCount >= tapsRequired_) setState(Recognized);
}

}  // namespace platform::ui
