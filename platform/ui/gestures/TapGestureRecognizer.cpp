#include "platform/ui/gestures/TapGestureRecognizer.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/gestures/GestureThresholds.h"

#include <QLineF>

namespace platform::ui {

void TapGestureRecognizer::touchesMoved(const Touch& touch) {
  track(touch);
  if (QLineF(firstTouch().locationInWindow, touch.locationInWindow).length() > gesture::tapSlop)
    setState(State::Failed);
}

TapGestureRecognizer::~TapGestureRecognizer() {
  if (pending_) pending_->invalidate();
}

void TapGestureRecognizer::touchesBegan(const Touch& touch) {
  // A further tap arrived in time: the waiting tap was the start of a longer gesture.
  if (pending_) pending_->invalidate();
  pending_.reset();
  GestureRecognizer::touchesBegan(touch);
}

void TapGestureRecognizer::touchesEnded(const Touch& touch) {
  track(touch);
  if (state() != State::Possible || !completes(touch.tapCount)) return;
  const auto* other = dynamic_cast<const TapGestureRecognizer*>(requiredToFail());
  if (!other) {
    setState(Recognized);
    return;
  }
  if (other->completes(touch.tapCount)) return;  // the other gesture takes these taps
  pending_ = foundation::Timer::scheduled(gesture::multipleTapInterval, false, [this] {
    pending_.reset();
    setState(Recognized);
    GestureRecognizer::reset();
  });
}

void TapGestureRecognizer::reset() {
  // A tap still waiting keeps its place until its wait is over.
  if (!pending_) GestureRecognizer::reset();
}

}  // namespace platform::ui
