#pragma once

#include "platform/ui/views/View.h"

#include <functional>
#include <memory>

namespace platform::ui {

// Turns the touches of its view (and of the view's subviews) into one gesture and
// calls its action as the gesture's state changes. Subclasses read the touches.
class GestureRecognizer {
 public:
  enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
  static constexpr State Recognized = State::Ended;
  using Action = std::function<void(GestureRecognizer&)>;

  explicit GestureRecognizer(Action action = {}) : action_(std::move(action)) {}
  virtual ~GestureRecognizer() = default;

  void setAction(Action action) { action_ = std::move(action); }
  View* view() const { return view_; }
  void setView(View* view) { view_ = view; }
  State state() const { return state_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  // When set, a recognised gesture cancels the touches of the hit view.
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
  QPointF locationInView(const View* view) const;
  // This recogniser waits until `other` can no longer recognise (a single tap that
  // must not fire on the first tap of a double tap).
  void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) { requiredToFail_ = other; }
  GestureRecognizer* requiredToFail() const { return requiredToFail_.lock().get(); }
  // Asked when a touch begins on the view or its subviews: a touch it refuses never
  // reaches this recogniser, so the control under it keeps it whole.
  using TouchFilter = std::function<bool(GestureRecognizer& recognizer, const Touch& touch)>;
  void setShouldReceiveTouch(TouchFilter filter) { shouldReceiveTouch_ = std::move(filter); }
  bool shouldReceiveTouch(const Touch& touch) { return !shouldReceiveTouch_ || shouldReceiveTouch_(*this, touch); }

  virtual void touchesBegan(const Touch& touch);
  virtual void touchesMoved(const Touch& touch) = 0;
  virtual void touchesEnded(const Touch& touch) = 0;
  virtual void touchesCancelled(const Touch& touch);
  // Back to Possible once a gesture is over, ready for the next touch.
  virtual void reset();

  // Two fingers at `location` (window coordinates) since the gesture began: the
  // distance between them times `scale`, the line between them turned by `rotation`
  // radians. Only two-finger recognisers listen.
  enum class TwoFingerPhase { Began, Changed, Ended };
  virtual void twoFingers(TwoFingerPhase, const QPointF& /*location*/, double /*scale*/, double /*rotation*/) {}

  bool hasRecognized() const { return state_ == State::Began || state_ == State::Changed || state_ == State::Ended; }
  // Whether the touches so far make this gesture, which only waits for the recogniser
  // it depends on to fail: either recognises, so the touches are the gestures' already.
  virtual bool isWaitingToRecognize() const { return false; }

 protected:
  // Moves to `state` and tells the action, except for failures.
  void setState(State state);
  const Touch& firstTouch() const { return first_; }
  const Touch& lastTouch() const { return last_; }

 private:
  Action action_;
  View* view_ = nullptr;
  State state_ = State::Possible;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
  Touch first_;
  Touch last_;
  std::weak_ptr<GestureRecognizer> requiredToFail_;
  TouchFilter shouldReceiveTouch_;

 protected:
  void track(const Touch& touch) { last_ = touch; }
};

}  // namespace platform::ui
