#pragma once

#include "platform/ui/views/View.h"

#include <functional>
#include <vector>

namespace platform::ui {

enum ControlEvent : unsigned {
  TouchDown = 1 << 0,
  TouchUpInside = 1 << 6,
  TouchUpOutside = 1 << 7,
  TouchCancel = 1 << 8,
  ValueChanged = 1 << 12,
  EditingDidBegin = 1 << 16,
  EditingChanged = 1 << 17,
  EditingDidEnd = 1 << 18,
};

enum ControlState : unsigned { StateNormal = 0, StateHighlighted = 1, StateDisabled = 2, StateSelected = 4 };

// A view that turns touches into control events and sends them to the actions
// registered for them (target-action: the target is whatever the action captures).
class Control : public View {
 public:
  using Action = std::function<void(Control& sender)>;

  using View::View;

  void addAction(unsigned events, Action action);
  void removeAllActions() { actions_.clear(); }
  // Whether any action is registered (reused rows add theirs only once).
  bool hasActions() const { return !actions_.empty(); }
  void sendActions(ControlEvent event);

  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected) { selected_ = selected; }
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
  unsigned state() const;

  View* hitTest(const QPointF& point) override;
  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  void touchesCancelled(const Touch& touch) override;

 protected:
  // Within the control's bounds or a finger's slop beside them.
  bool touchIsInside(const Touch& touch) const;

 private:
  std::vector<std::pair<unsigned, Action>> actions_;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
};

}  // namespace platform::ui
