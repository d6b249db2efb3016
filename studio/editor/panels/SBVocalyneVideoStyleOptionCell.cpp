/*
 * Shows one option's picture across the whole cell, with a border whose colour follows the
 * selection. The cell has no inner margin, so the gap between options must come from the
 * collection view's layout.
 */
#include "studio/editor/panels/SBVocalyneVideoStyleOptionCell.h"

#include "platform/ui/views/ImageView.h"
#include "studio/common/SBAppColorExtensions.h"

using namespace platform::ui;

SBVocalyneVideoStyleOptionCell::SBVocalyneVideoStyleOptionCell()
    : CollectionViewCell(reuseIdentifier), styleOptionImageView_(std::make_shared<ImageView>()) {
  styleOptionImageView_->setBackgroundColor(sbAppControlBackgroundColor());
  styleOptionImageView_->layer().setBorderColor(Qt::white);
  styleOptionImageView_->layer().setBorderWidth(2);
  styleOptionImageView_->setContentMode(ContentMode::ScaleAspectFill);
  styleOptionImageView_->setClipsToBounds(true);
  contentView().addSubview(styleOptionImageView_);
  setIsAccessibilityElement(true);
}

void SBVocalyneVideoStyleOptionCell::setSelected(bool selected) {
  CollectionViewCell::setSelected(selected);
  styleOptionImageView_->layer().setBorderColor(selected ? sbAppRedColor() : QColor(Qt::white));
}

// The border belongs to the image view's layer, so it follows the cell's size without a frame of
// its own.
void SBVocalyneVideoStyleOptionCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  styleOptionImageView_->setFrame(bounds());
}
