/*
 * Gives the filter strip its spoken label and tells the adjustable base class which collection
 * view to step through.
 */
#include "studio/editor/SBVocalyneVideoFiltersAccessibilityElement.h"

#include "platform/foundation/Localization.h"
#include "studio/editor/SBVocalyneVideoFiltersView.h"

using platform::foundation::Localization::localizedString;

SBVocalyneVideoFiltersAccessibilityElement::SBVocalyneVideoFiltersAccessibilityElement(platform::ui::View& container)
    : platform::ui::AdjustableCollectionAccessibilityElement(container) {
  setAccessibilityLabel(QStringLiteral("%1, %2").arg(
      localizedString(QStringLiteral("Filters")), localizedString(QStringLiteral("Double tap to set video filter"))));
}

// The collection is looked up through the container on each call, not stored. A container of
// another type, or none, yields null.
platform::ui::CollectionView* SBVocalyneVideoFiltersAccessibilityElement::steppedCollectionView() const {
  auto* filters = dynamic_cast<SBVocalyneVideoFiltersView*>(accessibilityContainer());
  return filters ? &filters->filterCollectionView() : nullptr;
}
