#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <memory>

namespace platform::ui {
class CollectionView;
}

// A watermark colour row (fill or stroke): its title over a horizontal strip of
// swatches, which the panel fills. Main thread only.
class SBVocalyneWatermarkColorPickerCell : public platform::ui::TableViewCell {
 public:
  SBVocalyneWatermarkColorPickerCell(Style style, const QString& reuseIdentifier);

  platform::ui::Label& colorLabel() const { return *colorLabel_; }
  platform::ui::CollectionView& colorCollectionView() const { return *colorCollectionView_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> colorLabel_;
  std::shared_ptr<platform::ui::CollectionView> colorCollectionView_;
};
