#pragma once

#include "platform/ui/accessibility/AdjustableCollectionAccessibilityElement.h"

// The style picker's tab row as one adjustable element. The container is the style
// view, not owned.
class SBVocalyneVideoStyleTabAccessibilityElement : public platform::ui::AdjustableCollectionAccessibilityElement {
 public:
  explicit SBVocalyneVideoStyleTabAccessibilityElement(platform::ui::View& container);

 protected:
  platform::ui::CollectionView* steppedCollectionView() const override;
};
