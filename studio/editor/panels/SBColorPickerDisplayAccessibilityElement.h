#pragma once

#include "platform/ui/accessibility/AdjustableCollectionAccessibilityElement.h"

// A view showing a row of colour swatches in section 0 of its collection, which the
// element below steps through (the watermark panel's colour rows).
class SBColorSwatchRow {
 public:
  virtual ~SBColorSwatchRow() = default;
  virtual platform::ui::CollectionView& colorCollectionView() const = 0;
};

// A row of colour swatches as one adjustable element. The container, not owned, is
// the row's view; while it is not an SBColorSwatchRow the element does nothing. Its
// owner may replace the label. Main thread.
class SBColorPickerDisplayAccessibilityElement : public platform::ui::AdjustableCollectionAccessibilityElement {
 public:
  explicit SBColorPickerDisplayAccessibilityElement(platform::ui::View& container);

 protected:
  platform::ui::CollectionView* steppedCollectionView() const override;
};
