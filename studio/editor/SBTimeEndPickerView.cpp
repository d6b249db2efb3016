/*
 * Sets up the trim handle's fixed look, touch handling and accessibility in its constructor, and
 * leaves position and visibility to its owner.
 */
#include "studio/editor/SBTimeEndPickerView.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/accessibility/AccessibilityTraits.h"
#include "studio/common/SBAppBundleImage.h"

using platform::foundation::Localization::localizedString;

SBTimeEndPickerView::SBTimeEndPickerView() : ImageView(sbBundleImage(QStringLiteral("TrimVideoTime"))) {
  setFrame(QRectF(0, 0, 22, 30));
  setBackgroundColor(trimBlue());
  layer().setBorderWidth(1);
  layer().setBorderColor(trimBlue());
  setUserInteractionEnabled(true);
  setClipsToBounds(true);
  setContentMode(platform::ui::ContentMode::ScaleAspectFit);
  // Starts fully transparent, and nothing in this class raises the alpha, so the handle stays
  // unseen until its owner does.
  setAlpha(0);
  setIsAccessibilityElement(true);
  setAccessibilityLabel(localizedString(QStringLiteral("Video trimmer, double tap and drag to trim end of video")));
  setAccessibilityTraits(platform::ui::AccessibilityTraitUpdatesFrequently);
}
