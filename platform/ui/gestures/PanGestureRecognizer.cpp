/*
 * Measures a drag in window coordinates from a movable origin, and converts to a view's
 * coordinates only when asked.
 */
#include "platform/ui/gestures/PanGestureRecognizer.h"

#include "platform/ui/gestures/GestureThresholds.h"

#include <QLineF>

namespace platform::ui {

QPointF PanGestureRecognizer::translationInView(const View* view) const {
  const View* target = view ? view : this->view();
  const QPointF now = lastTouch().locationInWindow;
  if (!target) return now - origin_;
  const QTransform fromWindow = target->transformTo(nullptr).inverted();
  // Subtracting two mapped points cancels the transform's offset, leaving only its scale and
  // rotation.
  return fromWindow.map(now) - fromWindow.map(origin_);
}

void PanGestureRecognizer::setTranslation(const QPointF& translation, const View* view) {
  const View* target = view ? view : this->view();
  const QTransform toWindow = target ? target->transformTo(nullptr) : QTransform();
  // Shifts the origin instead of storing the value: with the touch at x 130 and no scaling, a
  // translation of 10 puts it at 120, so later moves add to 10.
  origin_ = lastTouch().locationInWindow - (toWindow.map(translation) - toWindow.map(QPointF()));
}

void PanGestureRecognizer::touchesMoved(const Touch& touch) {
  track(touch);
  if (state() == State::Possible) {
    if (QLineF(firstTouch().locationInWindow, touch.locationInWindow).length() < gesture::panThreshold) return;
    // Counted from the touch-down point, so the first report includes the threshold distance.
    origin_ = firstTouch().locationInWindow;
    setState(State::Began);
  } else if (state() == State::Began || state() == State::Changed) {
    setState(State::Changed);
  }
}

void PanGestureRecognizer::touchesEnded(const Touch& touch) {
  track(touch);
  if (state() == State::Began || state() == State::Changed) setState(State::Ended);
}

}  // namespace platform::ui
