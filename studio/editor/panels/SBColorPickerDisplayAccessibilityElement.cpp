/*
 * Ties the generic stepping element to a container that also implements the swatch row interface.
 */
#include "studio/editor/panels/SBColorPickerDisplayAccessibilityElement.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/views/View.h"

using platform::foundation::Localization::localizedString;

SBColorPickerDisplayAccessibilityElement::SBColorPickerDisplayAccessibilityElement(platform::ui::View& container)
    : platform::ui::AdjustableCollectionAccessibilityElement(container) {
  // Both parts are substituted in one call, so a percent sequence inside a translation is not
  // taken for a placeholder.
  setAccessibilityLabel(QStringLiteral("%1, %2").arg(localizedString(QStringLiteral("Color Picker")),
                                                     localizedString(QStringLiteral("Double tap to set color"))));
}

platform::ui::CollectionView* SBColorPickerDisplayAccessibilityElement::steppedCollectionView() const {
  // A cast across to an unrelated base, which works only if the container's class derives from
  // both.
  auto* row = dynamic_cast<SBColorSwatchRow*>(accessibilityContainer());
  return row ? &row->colorCollectionView() : nullptr;
}
