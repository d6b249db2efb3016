/*
 * Ties an element to its container view in both directions: construction enters it in the view's
 * list, destruction takes it out if the container is still there.
 */
#include "platform/ui/accessibility/AccessibilityElement.h"

#include "platform/ui/views/View.h"

namespace platform::ui {

AccessibilityElement::AccessibilityElement(View& container) : container_(&container) {
  setIsAccessibilityElement(true);
  // The list holds a plain pointer, so the destructor has to remove it.
  container.containedAccessibilityElements_.push_back(this);
}

AccessibilityElement::~AccessibilityElement() {
  if (container_) std::erase(container_->containedAccessibilityElements_, this);
}

QRectF AccessibilityElement::accessibilityFrame() const {
  if (!container_) return {};
  // The null target asks for window coordinates.
  return container_->convertRect(accessibilityFrameInContainerSpace(), nullptr);
}

}  // namespace platform::ui
