#pragma once

#include "platform/ui/accessibility/AccessibilityElement.h"

// The project trimmer's timeline as a screen reader reads it: the strip's frame,
// with the spoken time under the centre line as its value. The container is
// the trimmer, not owned.
class SBVideoTimeTrimmerControlAccessibilityElement : public platform::ui::AccessibilityElement {
 public:
  explicit SBVideoTimeTrimmerControlAccessibilityElement(platform::ui::View& container);

  // The strip's frame while the container is a trimmer; else empty.
  QRectF accessibilityFrameInContainerSpace() const override;
};
