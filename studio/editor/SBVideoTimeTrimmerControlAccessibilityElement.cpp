/*
 * Gives a screen reader the timeline's label, trait and frame, while the trimmer itself sets the
 * spoken value on reloading and scrolling.
 */
#include "studio/editor/SBVideoTimeTrimmerControlAccessibilityElement.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/accessibility/AccessibilityTraits.h"
#include "studio/editor/SBVideoTimeTrimmerControl.h"

SBVideoTimeTrimmerControlAccessibilityElement::SBVideoTimeTrimmerControlAccessibilityElement(
    platform::ui::View& container)
    : AccessibilityElement(container) {
  setAccessibilityLabel(platform::foundation::Localization::localizedString(
      QStringLiteral("Video timeline, double tap and drag to adjust")));
  setAccessibilityTraits(platform::ui::AccessibilityTraitUpdatesFrequently);
}

// Converted anew at each call, so it follows the current layout. The cast is needed because the
// constructor accepts any View.
QRectF SBVideoTimeTrimmerControlAccessibilityElement::accessibilityFrameInContainerSpace() const {
  const auto* trimmer = dynamic_cast<const SBVideoTimeTrimmerControl*>(accessibilityContainer());
  if (!trimmer) return {};
  const platform::ui::View& strip = trimmer->videoFrameCollectionView();
  return strip.convertRect(strip.bounds(), trimmer);
}
