/*
 * Draws a picture with a border that follows the selection, and a separator line that can be
 * hidden on its own. The picture is a view inside the content view, while the line is a bare layer
 * on the cell itself.
 */
#include "studio/editor/panels/SBVocalyneVideoStyleCell.h"

#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Layer.h"
#include "studio/common/SBAppColorExtensions.h"

using namespace platform::ui;

SBVocalyneVideoStyleCell::SBVocalyneVideoStyleCell()
    : CollectionViewCell(reuseIdentifier),
      styleImageView_(std::make_shared<ImageView>()),
      lineLayer_(std::make_shared<Layer>()) {
  styleImageView_->setBackgroundColor(sbAppControlBackgroundColor());
  styleImageView_->layer().setBorderColor(Qt::white);
  styleImageView_->layer().setBorderWidth(1);
  styleImageView_->setContentMode(ContentMode::ScaleAspectFill);
  // Aspect fill scales a picture that is not of the frame's shape beyond its edges, so the excess
  // has to be cut off.
  styleImageView_->setClipsToBounds(true);
  contentView().addSubview(styleImageView_);
  lineLayer_->setBackgroundColor(sbAppMediumTextColor());
  layer().addSublayer(lineLayer_);
  setIsAccessibilityElement(true);
}

bool SBVocalyneVideoStyleCell::isLineLayerHidden() const { return lineLayer_->isHidden(); }

void SBVocalyneVideoStyleCell::setLineLayerHidden(bool hidden) { lineLayer_->setHidden(hidden); }

void SBVocalyneVideoStyleCell::setSelected(bool selected) {
  CollectionViewCell::setSelected(selected);
  styleImageView_->layer().setBorderColor(selected ? sbAppRedColor() : QColor(Qt::white));
}

void SBVocalyneVideoStyleCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  const QRectF area = bounds();
  // In a cell 56 wide the picture is 40 wide and the line stands at x = 55, clear of it.
  styleImageView_->setFrame(area.adjusted(8, 6, -8, -6));
  lineLayer_->setFrame(QRectF(area.width() - 1, 4, 1, area.height() - 8));
}
