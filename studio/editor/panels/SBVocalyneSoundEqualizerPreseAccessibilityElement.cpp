/*
 * Lets a screen reader step through the equaliser sets by pointing the shared adjustable element
 * at the collection view inside its container row.
 */
#include "studio/editor/panels/SBVocalyneSoundEqualizerPreseAccessibilityElement.h"

#include "platform/foundation/Localization.h"
#include "studio/editor/panels/SBVocalyneSoundEqualizerPresetModeCell.h"

using platform::foundation::Localization::localizedString;

SBVocalyneSoundEqualizerPreseAccessibilityElement::SBVocalyneSoundEqualizerPreseAccessibilityElement(
    platform::ui::View& container)
    : platform::ui::AdjustableCollectionAccessibilityElement(container) {
  setAccessibilityLabel(
      QStringLiteral("%1, %2").arg(localizedString(QStringLiteral("Equalizer Mode Picker")),
                                   localizedString(QStringLiteral("Double tap to change equalizer set"))));
}

// The container is looked up on each call and not stored. The cast yields null for another kind of
// view, and null then means there is nothing to step.
platform::ui::CollectionView* SBVocalyneSoundEqualizerPreseAccessibilityElement::steppedCollectionView() const {
  auto* row = dynamic_cast<SBVocalyneSoundEqualizerPresetModeCell*>(accessibilityContainer());
  return row ? &row->modeCollectionView() : nullptr;
}
