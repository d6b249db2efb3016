/*
 * Gives the option row a spoken label and tells the adjustable base class which collection view to
 * step through.
 */
#include "studio/editor/panels/SBVocalyneVideoStyleAccessibilityElement.h"

#include "platform/foundation/Localization.h"
#include "studio/editor/panels/SBVocalyneVideoStyleView.h"

using platform::foundation::Localization::localizedString;

SBVocalyneVideoStyleAccessibilityElement::SBVocalyneVideoStyleAccessibilityElement(platform::ui::View& container)
    : platform::ui::AdjustableCollectionAccessibilityElement(container) {
  setAccessibilityLabel(
      QStringLiteral("%1, %2").arg(localizedString(QStringLiteral("Style Background Picker")),
                                   localizedString(QStringLiteral("Double tap to set video background"))));
}

// Looks the row up through the container on each call. A container that is not the style view
// gives null instead of a wrong cast.
platform::ui::CollectionView* SBVocalyneVideoStyleAccessibilityElement::steppedCollectionView() const {
  auto* styleView = dynamic_cast<SBVocalyneVideoStyleView*>(accessibilityContainer());
  return styleView ? &styleView->styleOptionsCollectionView() : nullptr;
}
