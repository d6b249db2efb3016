#pragma once

#include "studio/overlays/SBViewTouchPoint.h"

#include <QRectF>
#include <QString>

class SBResizeEditingFrame;

// What a screen reader is told about one handle of an editing frame (or, for the
// body, the whole overlay): a label, a value and the handle's area on screen. It is
// refreshed by its frame, which it does not keep.
class SBViewTouchPointAccessibility {
 public:
  explicit SBViewTouchPointAccessibility(SBViewTouchPoint point) : editingTouchPoint_(point) {}

  const SBViewTouchPoint& editingTouchPoint() const { return editingTouchPoint_; }
  void setEditingTouchPoint(const SBViewTouchPoint& point) { editingTouchPoint_ = point; }
  // The handle's value changes while it is dragged.
  bool updatesFrequently() const { return true; }

  // Reads the label, value and window frame from `container` and its editing layer;
  // leaves them as they were when the frame edits no layer.
  void updateTouchPointAccessibilityWithContainer(const SBResizeEditingFrame& container);

  const QString& accessibilityLabel() const { return label_; }
  const QString& accessibilityValue() const { return value_; }
  // In window coordinates.
  QRectF accessibilityFrame() const { return frame_; }

 private:
  SBViewTouchPoint editingTouchPoint_;
  QString label_;
  QString value_;
  QRectF frame_;
};
