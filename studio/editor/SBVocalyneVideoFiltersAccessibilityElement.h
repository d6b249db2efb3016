#pragma once

#include "studio/common/SBAdjustableCollectionAccessibilityElement.h"

// The filter strip as one adjustable element. The container is the filters view,
// not owned.
class SBVocalyneVideoFiltersAccessibilityElement : public SBAdjustableCollectionAccessibilityElement {
 public:
  explicit SBVocalyneVideoFiltersAccessibilityElement(platform::ui::View& container);

 protected:
  platform::ui::CollectionView* steppedCollectionView() const override;
};
