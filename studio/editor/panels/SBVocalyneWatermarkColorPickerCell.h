#pragma once

#include "platform/ui/lists/TableViewCell.h"
#include "studio/editor/panels/SBColorPickerDisplayAccessibilityElement.h"

#include <memory>

// A watermark colour row (fill or stroke): its title over a horizontal strip of
// swatches, which the panel fills. A screen reader meets the row as one adjustable
// element that steps through the swatches; the panel gives it its label. Main thread only.
class SBVocalyneWatermarkColorPickerCell : public platform::ui::TableViewCell, public SBColorSwatchRow {
 public:
  SBVocalyneWatermarkColorPickerCell(Style style, const QString& reuseIdentifier);

  platform::ui::Label& colorLabel() const { return *colorLabel_; }
  platform::ui::CollectionView& colorCollectionView() const override { return *colorCollectionView_; }
  SBColorPickerDisplayAccessibilityElement& accessibilityColorDisplayControl() const {
    return *accessibilityColorDisplayControl_;
  }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> colorLabel_;
  std::shared_ptr<platform::ui::CollectionView> colorCollectionView_;
  std::shared_ptr<SBColorPickerDisplayAccessibilityElement> accessibilityColorDisplayControl_;
};
