#pragma once

#include "platform/ui/accessibility/AdjustableCollectionAccessibilityElement.h"

// What a screen reader finds for the instrument strip of the editors: one
// adjustable element whose value is the focused tile's label. Stepping moves the
// focus one tile and scrolls the strip to centre it; at either end nothing moves.
// Activating it taps the focused tile. Its container is an instrument row; with
// any other container it does nothing.
class SBUserEditProfileCatInfoOptionAccessibilityElement
    : public platform::ui::AdjustableCollectionAccessibilityElement {
 public:
  explicit SBUserEditProfileCatInfoOptionAccessibilityElement(platform::ui::View& container);

  // Selects the focused tile in the strip and taps it.
  bool accessibilityActivate() override;

 protected:
  platform::ui::CollectionView* steppedCollectionView() const override;
};
