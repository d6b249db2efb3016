#include "platform/ui/controls/Control.h"

namespace platform::ui {

namespace {
// A finger that strays this far outside a control still counts as inside it.
constexpr double touchSlop = 70;
}  // namespace

void Control::addAction(unsigned events, Action action) { actions_.emplace_back(events, std::move(action)); }

void Control::sendActions(ControlEvent event) {
  const auto keepAlive = shared_from_this();
  for (const auto& [events, action] : std::vector(actions_)) {
    if (events & event) action(*this);
  }
}

unsigned Control::state() const {
  return (highlighted_ ? unsigned(StateHighlighted) : 0u) | (enabled_ ? 0u : unsigned(StateDisabled)) |
         (selected_ ? unsigned(StateSelected) : 0u);
}

View* Control::hitTest(const QPointF& point) {
  // A disabled control swallows its touches rather than passing them to what lies below.
  View* hit = View::hitTest(point);
  return hit && !enabled_ ? this : hit;
}

bool Control::touchIsInside(const Touch& touch) const {
  return bounds().adjusted(-touchSlop, -touchSlop, touchSlop, touchSlop).contains(touch.locationIn(*this));
}

void Control::touchesBegan(const Touch&) {
  if (!enabled_) return;
  setHighlighted(true);
  sendActions(TouchDown);
}

void Control::touchesMoved(const Touch& touch) {
  if (enabled_) setHighlighted(touchIsInside(touch));
}

void Control::touchesEnded(const Touch& touch) {
  if (!enabled_) return;
  setHighlighted(false);
  sendActions(touchIsInside(touch) ? TouchUpInside : TouchUpOutside);
}

void Control::touchesCancelled(const Touch&) {
  if (!enabled_) return;
  setHighlighted(false);
  sendActions(TouchCancel);
}

}  // namespace platform::ui
