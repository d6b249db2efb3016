#pragma once

#include "platform/ui/accessibility/AdjustableCollectionAccessibilityElement.h"

// The style picker's option row as one adjustable element. The container is the style
// view, not owned.
class SBVocalyneVideoStyleAccessibilityElement : public platform::ui::AdjustableCollectionAccessibilityElement {
 public:
  explicit SBVocalyneVideoStyleAccessibilityElement(platform::ui::View& container);

 protected:
  platform::ui::CollectionView* steppedCollectionView() const override;
};
