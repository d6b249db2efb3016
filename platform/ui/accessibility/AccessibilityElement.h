#pragma once

#include "platform/ui/accessibility/Accessible.h"

namespace platform::ui {

class View;

// An accessible object that is not a view: it stands for a part of its container
// view (a handle, a row of a picker) and places itself in the container's space.
// The reader stops at it from the start. The container is not owned; when the
// container goes first the element is left without one and off screen.
class AccessibilityElement : public Accessible {
 public:
  explicit AccessibilityElement(View& container);
  ~AccessibilityElement() override;
  AccessibilityElement(const AccessibilityElement&) = delete;
  AccessibilityElement& operator=(const AccessibilityElement&) = delete;

  // Null once the container has gone.
  View* accessibilityContainer() const { return container_; }

  // In the container's coordinates.
  virtual QRectF accessibilityFrameInContainerSpace() const { return frameInContainerSpace_; }
  void setAccessibilityFrameInContainerSpace(const QRectF& frame) { frameInContainerSpace_ = frame; }
  // The frame in container space carried into the window; empty without a container.
  QRectF accessibilityFrame() const override;

 private:
  friend class View;

  View* container_;
  QRectF frameInContainerSpace_;
};

}  // namespace platform::ui
