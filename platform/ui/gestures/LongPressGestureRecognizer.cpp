/*
 * Begins a gesture when a touch stays near its start until a timer fires; later moves report
 * Changed and the lift Ended. Moving beyond the slop before that fails it, while after it distance
 * no longer matters.
 */
#include "platform/ui/gestures/LongPressGestureRecognizer.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/gestures/GestureThresholds.h"

#include <QLineF>

namespace platform::ui {

// The timer's callback captures this, so the timer must be stopped before the recogniser goes.
LongPressGestureRecognizer::~LongPressGestureRecognizer() { reset(); }

void LongPressGestureRecognizer::touchesBegan(const Touch& touch) {
  GestureRecognizer::touchesBegan(touch);
  timer_ = foundation::Timer::scheduled(minimumDuration_, false, [this] {
    if (state() == State::Possible) setState(State::Began);
  });
}

void LongPressGestureRecognizer::touchesMoved(const Touch& touch) {
  track(touch);
  if (state() == State::Possible &&
      QLineF(firstTouch().locationInWindow, touch.locationInWindow).length() > gesture::tapSlop) {
    // Comes before the failure, because it puts the state back to Possible and would otherwise
    // wipe out Failed.
    reset();
    setState(State::Failed);
  } else if (state() == State::Began || state() == State::Changed) {
    setState(State::Changed);
  }
}

void LongPressGestureRecognizer::touchesEnded(const Touch& touch) {
  track(touch);
  // A lift before the timer fires leaves the state at Possible and the action uncalled.
  if (timer_) timer_->invalidate();
  if (state() == State::Began || state() == State::Changed) setState(State::Ended);
}

void LongPressGestureRecognizer::touchesCancelled(const Touch& touch) {
  if (timer_) timer_->invalidate();
  GestureRecognizer::touchesCancelled(touch);
}

void LongPressGestureRecognizer::reset() {
  if (timer_) timer_->invalidate();
  timer_.reset();
  GestureRecognizer::reset();
}

}  // namespace platform::ui
