/*
 * Shows one picture that fills the cell's content view, scaled to fit without distortion. The
 * owner supplies a plain and a highlighted image through the image view, and highlighting the cell
 * passes the state on to switch between them.
 */
#include "studio/start/SBVocalyneImageCollectionCell.h"

using namespace platform::ui;

SBVocalyneImageCollectionCell::SBVocalyneImageCollectionCell(const QString& reuseIdentifier)
    : CollectionViewCell(reuseIdentifier), imageDisplayView_(std::make_shared<ImageView>()) {
  imageDisplayView_->setContentMode(ContentMode::ScaleAspectFit);
  imageDisplayView_->setIsAccessibilityElement(false);
  contentView().addSubview(imageDisplayView_);
  setIsAccessibilityElement(false);
}

void SBVocalyneImageCollectionCell::setHighlighted(bool highlighted) {
  CollectionViewCell::setHighlighted(highlighted);
  imageDisplayView_->setHighlighted(highlighted);
}

void SBVocalyneImageCollectionCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  imageDisplayView_->setFrame(contentView().bounds());
}
