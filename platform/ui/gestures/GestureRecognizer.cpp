/*
 * Keeps the first and last touch and the state for its subclasses, and reports state changes to
 * the action.
 */
#include "platform/ui/gestures/GestureRecognizer.h"

namespace platform::ui {

QPointF GestureRecognizer::locationInView(const View* view) const {
  const View* target = view ? view : view_;
  return target ? last_.locationIn(*target) : last_.locationInWindow;
}

void GestureRecognizer::touchesBegan(const Touch& touch) {
  first_ = touch;
  last_ = touch;
}

void GestureRecognizer::touchesCancelled(const Touch& touch) {
  last_ = touch;
  // A gesture that has not begun is cancelled without a call, its state unchanged.
  if (state_ == State::Began || state_ == State::Changed) setState(State::Cancelled);
}

// Sets the state directly, so the action is not called.
void GestureRecognizer::reset() { state_ = State::Possible; }

void GestureRecognizer::setState(State state) {
  state_ = state;
  if (state != State::Failed && action_) action_(*this);
}

}  // namespace platform::ui
