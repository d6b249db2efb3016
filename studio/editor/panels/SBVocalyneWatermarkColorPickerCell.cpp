/*
 * Builds a table row with a caption over a sideways scrolling strip of colour swatches. The
 * constructor sets the fixed look and offers a single accessibility element for the whole row; the
 * caption's text, the colours and the strip's data source are not set here. Layout gives the strip
 * the space under the caption and centres the chosen swatch again when the strip's frame changes.
 */
#include "studio/editor/panels/SBVocalyneWatermarkColorPickerCell.h"

#include "platform/ui/lists/CollectionView.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/editor/panels/SBVocalyneWatermarkColorCell.h"

using namespace platform::ui;

namespace {
constexpr double watermarkColorPickerCellLabelHeight = 24;
constexpr double watermarkColorPickerCellMargin = 15;

CollectionViewFlowLayout watermarkColorPickerCellLayout() {
  CollectionViewFlowLayout layout;
  layout.scrollDirection = CollectionViewFlowLayout::Direction::Horizontal;
  // Each item is 56 by 60 around a 48-point swatch. The swatch cell draws two points above the
  // middle, which leaves 4 points above it and 8 below.
  layout.itemSize = {SBVocalyneWatermarkColorCell::swatchSide + 8, SBVocalyneWatermarkColorCell::swatchSide + 12};
  layout.minimumLineSpacing = 4;
  layout.minimumInteritemSpacing = 4;
  // An item already has 4 free points beside its swatch, so the inset is 4 less than the margin:
  // 11 + 4 = 15 lines the first swatch up with the caption.
  layout.sectionInset = {watermarkColorPickerCellMargin - 4, 0, watermarkColorPickerCellMargin - 4, 0};
  return layout;
}
}  // namespace

SBVocalyneWatermarkColorPickerCell::SBVocalyneWatermarkColorPickerCell(Style style, const QString& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier),
      colorLabel_(std::make_shared<Label>()),
      colorCollectionView_(std::make_shared<CollectionView>(QRectF(), watermarkColorPickerCellLayout())) {
  setSelectionStyle(SelectionStyle::None);
  setBackgroundColor(sbAppDarkControlBackgroundColor());
  setIsAccessibilityElement(false);
  colorLabel_->setTextColor(sbAppMediumTextColor());
  colorLabel_->setFont(sbAppMediumFontWithSize(14));
  colorLabel_->setIsAccessibilityElement(false);
  colorCollectionView_->setBackgroundColor(sbAppDarkControlBackgroundColor());
  colorCollectionView_->setClipsToBounds(true);
  colorCollectionView_->setShowsVerticalScrollIndicator(false);
  colorCollectionView_->setIsAccessibilityElement(false);
  contentView().addSubview(colorLabel_);
  contentView().addSubview(colorCollectionView_);
  // Created last, as it is handed this row and the label and strip must exist by then. Both are
  // kept out of accessibility above, so this element alone stands for them.
  accessibilityColorDisplayControl_ = std::make_shared<SBColorPickerDisplayAccessibilityElement>(*this);
  setAccessibilityElements({accessibilityColorDisplayControl_});
}

void SBVocalyneWatermarkColorPickerCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  colorLabel_->setFrame({watermarkColorPickerCellMargin, 4, area.width() - 2 * watermarkColorPickerCellMargin,
                         watermarkColorPickerCellLabelHeight});
  const double top = 4 + watermarkColorPickerCellLabelHeight;
  const QRectF strip(0, top, area.width(), area.height() - top);
  // An unchanged strip ends the pass here; otherwise every layout would pull the strip back to the
  // chosen swatch while the user scrolls through other colours.
  if (colorCollectionView_->frame() == strip) return;
  colorCollectionView_->setFrame(strip);
  // The panel centres the chosen swatch as it fills a row that may not have its width
  // yet; centred in too narrow a strip, the swatch would sit at the edge of this one.
  if (const auto chosen = colorCollectionView_->indexPathForSelectedItem()) {
    // The jump is not animated, so the swatch is in place at once. With nothing chosen the strip
    // keeps its position.
    colorCollectionView_->scrollToItem(*chosen, CollectionView::ScrollPosition::Centre, false);
  }
}
