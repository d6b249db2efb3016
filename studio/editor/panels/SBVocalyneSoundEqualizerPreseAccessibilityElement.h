#pragma once

#include "platform/ui/accessibility/AdjustableCollectionAccessibilityElement.h"

// The equaliser set picker as a screen reader works it: one adjustable element
// that steps through the sets, reads the set's name as its value and selects the
// set on activation. Its container is the set picker's row (not owned); every
// operation does nothing (false, empty) when the container is another view.
class SBVocalyneSoundEqualizerPreseAccessibilityElement
    : public platform::ui::AdjustableCollectionAccessibilityElement {
 public:
  explicit SBVocalyneSoundEqualizerPreseAccessibilityElement(platform::ui::View& container);

 protected:
  platform::ui::CollectionView* steppedCollectionView() const override;
};
