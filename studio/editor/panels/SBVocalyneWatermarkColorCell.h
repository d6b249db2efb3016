#pragma once

#include "platform/ui/lists/CollectionViewCell.h"
#include "platform/ui/views/ImageView.h"

#include <memory>

// One swatch of a watermark colour row: a 48-point square with a border that turns
// red and thick when the swatch is chosen. Main thread only.
class SBVocalyneWatermarkColorCell : public platform::ui::CollectionViewCell {
 public:
  static constexpr double swatchSide = 48;

  explicit SBVocalyneWatermarkColorCell(const QString& reuseIdentifier);

  platform::ui::ImageView& colorSplot() const { return *colorSplot_; }
  bool isColorCellSelected() const { return colorCellSelected_; }
  void setColorCellSelected(bool selected);
  // The collection's choice shows as the swatch's border.
  void setSelected(bool selected) override;
  void setColorCellHighlight(bool highlight);

  void layoutSubviews() override;

 private:
  void showBorder(double width, const QColor& colour);

  std::shared_ptr<platform::ui::ImageView> colorSplot_;
  bool colorCellSelected_ = false;
};
