/*
 * Shows one colour swatch whose border tells its state: 1 point light grey at rest, 2 points red
 * when highlighted, 3 points red when chosen. A choice made by the collection and a direct call of
 * setColorCellSelected set the same flag, which the end of a highlight checks before it puts the
 * grey border back.
 */
#include "studio/editor/panels/SBVocalyneWatermarkColorCell.h"

#include "platform/foundation/Localization.h"
#include "studio/common/SBAppColorExtensions.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

SBVocalyneWatermarkColorCell::SBVocalyneWatermarkColorCell(const QString& reuseIdentifier)
    : CollectionViewCell(reuseIdentifier), colorSplot_(std::make_shared<ImageView>()) {
  colorSplot_->setFrame({0, 0, swatchSide, swatchSide});
  colorSplot_->setClipsToBounds(true);
  colorSplot_->setUserInteractionEnabled(false);
  showBorder(1, Qt::lightGray);
  contentView().addSubview(colorSplot_);
  setIsAccessibilityElement(false);
  setAccessibilityLabel(localizedString(QStringLiteral("Color")));
}

void SBVocalyneWatermarkColorCell::showBorder(double width, const QColor& colour) {
  colorSplot_->layer().setBorderWidth(width);
  colorSplot_->layer().setBorderColor(colour);
}

// Changes this cell's flag and border only; the collection's own selection is not touched.
void SBVocalyneWatermarkColorCell::setColorCellSelected(bool selected) {
  colorCellSelected_ = selected;
  if (selected) return showBorder(3, sbAppRedColor());
  showBorder(1, Qt::lightGray);
}

void SBVocalyneWatermarkColorCell::setSelected(bool selected) {
  CollectionViewCell::setSelected(selected);
  setColorCellSelected(selected);
}

// Leaves the chosen flag as it is, so ending a highlight cannot turn a chosen swatch grey.
void SBVocalyneWatermarkColorCell::setColorCellHighlight(bool highlight) {
  if (highlight) return showBorder(2, sbAppRedColor());
  if (!colorCellSelected_) showBorder(1, Qt::lightGray);
}

// Centred across, two points above the middle.
void SBVocalyneWatermarkColorCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  // A content area of 56 by 60 puts the swatch at x 4, y 4.
  colorSplot_->setFrame(
      {(area.width() - swatchSide) / 2, (area.height() - swatchSide) / 2 - 2, swatchSide, swatchSide});
}
