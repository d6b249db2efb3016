/*
 * Builds and lays out one cell of the filter strip, a picture above a line of text. The
 * constructor sets the fixed looks once, selection recolours the border, and each layout pass
 * derives both frames from the current bounds. Picture and text are filled in from outside through
 * the accessors.
 */
#include "studio/editor/SBVocalyneVideoFilterCell.h"

#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using namespace platform::ui;

namespace {
constexpr double filterCellLabelHeight = 16;
}

SBVocalyneVideoFilterCell::SBVocalyneVideoFilterCell()
    : CollectionViewCell(reuseIdentifier),
      filterImage_(std::make_shared<ImageView>()),
      filterLabel_(std::make_shared<Label>()) {
  filterImage_->setBackgroundColor(sbAppControlBackgroundColor());
  filterImage_->layer().setBorderWidth(2);
  filterImage_->layer().setBorderColor(Qt::white);
  filterImage_->setContentMode(ContentMode::ScaleAspectFill);
  filterImage_->setClipsToBounds(true);
  filterLabel_->setBackgroundColor(Qt::transparent);
  filterLabel_->setTextColor(Qt::white);
  filterLabel_->setFont(sbAppRegularFontWithSize(11));
  filterLabel_->setTextAlignment(TextAlignment::Center);
  // The cell itself is the accessible element, so the label must not be offered as a second one.
  filterLabel_->setIsAccessibilityElement(false);
  contentView().addSubview(filterImage_);
  contentView().addSubview(filterLabel_);
  setIsAccessibilityElement(true);
}

void SBVocalyneVideoFilterCell::setSelected(bool selected) {
  CollectionViewCell::setSelected(selected);
  filterImage_->layer().setBorderColor(selected ? sbAppRedColor() : QColor(Qt::white));
}

void SBVocalyneVideoFilterCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  const QRectF area = bounds();
  // The label keeps its 16 points and the picture gets the rest: a cell 80 by 96 has an 80 by 80
  // picture and the label at y 80.
  filterImage_->setFrame(QRectF(0, 0, area.width(), area.height() - filterCellLabelHeight));
  filterLabel_->setFrame(QRectF(0, area.height() - filterCellLabelHeight, area.width(), filterCellLabelHeight));
}
