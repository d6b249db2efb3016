#pragma once

#include "platform/ui/accessibility/AdjustableCollectionAccessibilityElement.h"

// The filter strip as one adjustable element. The container is the filters view,
// not owned.
class SBVocalyneVideoFiltersAccessibilityElement : public platform::ui::AdjustableCollectionAccessibilityElement {
 public:
  explicit SBVocalyneVideoFiltersAccessibilityElement(platform::ui::View& container);

 protected:
  platform::ui::CollectionView* steppedCollectionView() const override;
};
