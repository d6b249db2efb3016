#pragma once

#include "platform/ui/accessibility/AccessibilityElement.h"
#include "studio/overlays/SBViewTouchPoint.h"

class SBResizeEditingFrame;

// What a screen reader is told about one handle of an editing frame (or, for the
// body, the whole overlay): a label, a value and the handle's area in the frame. The
// frame is its container and refreshes it; the value changes while it is dragged.
class SBViewTouchPointAccessibility : public platform::ui::AccessibilityElement {
 public:
  SBViewTouchPointAccessibility(SBResizeEditingFrame& container, SBViewTouchPoint point);

  const SBViewTouchPoint& editingTouchPoint() const { return editingTouchPoint_; }
  void setEditingTouchPoint(const SBViewTouchPoint& point) { editingTouchPoint_ = point; }

  // Reads the label, value and frame from `container` and its editing layer; leaves
  // them as they were when the frame edits no layer.
  void updateTouchPointAccessibilityWithContainer(const SBResizeEditingFrame& container);

 private:
  SBViewTouchPoint editingTouchPoint_;
};
