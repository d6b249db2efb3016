/*
 * Gives the tab row a spoken label and tells the adjustable base class which collection view to
 * step through.
 */
#include "studio/editor/panels/SBVocalyneVideoStyleTabAccessibilityElement.h"

#include "platform/foundation/Localization.h"
#include "studio/editor/panels/SBVocalyneVideoStyleView.h"

using platform::foundation::Localization::localizedString;

SBVocalyneVideoStyleTabAccessibilityElement::SBVocalyneVideoStyleTabAccessibilityElement(platform::ui::View& container)
    : platform::ui::AdjustableCollectionAccessibilityElement(container) {
  setAccessibilityLabel(
      QStringLiteral("%1, %2").arg(localizedString(QStringLiteral("Style Collection Picker")),
                                   localizedString(QStringLiteral("Double tap to choose from new collection"))));
}

// Must name the tab row, not the option row, which has an element of its own. Null results if the
// container is not the style view.
platform::ui::CollectionView* SBVocalyneVideoStyleTabAccessibilityElement::steppedCollectionView() const {
  auto* styleView = dynamic_cast<SBVocalyneVideoStyleView*>(accessibilityContainer());
  return styleView ? &styleView->styleTabCollectionView() : nullptr;
}
