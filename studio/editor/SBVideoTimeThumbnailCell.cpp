/*
 * Shows one picture filling the cell, with a masking view above it. The cell's owner stores the
 * cell size and the masking width, and each layout pass stretches the picture over the content
 * view and places the mask again.
 */
#include "studio/editor/SBVideoTimeThumbnailCell.h"

#include "platform/ui/views/ImageView.h"
#include "studio/editor/SBThumbnailMaskingView.h"

using namespace platform::ui;

SBVideoTimeThumbnailCell::SBVideoTimeThumbnailCell(const QString& identifier)
    : CollectionViewCell(identifier),
      thumbnailImageView_(std::make_shared<ImageView>()),
      maskingView_(std::make_shared<SBThumbnailMaskingView>(QRectF(0, 0, 40, 50))) {
  contentView().setBackgroundColor(Qt::black);
  thumbnailImageView_->setBackgroundColor(Qt::darkGray);
  thumbnailImageView_->setContentMode(ContentMode::ScaleAspectFill);
  thumbnailImageView_->setClipsToBounds(true);
  contentView().addSubview(thumbnailImageView_);
  contentView().addSubview(maskingView_);
}

double SBVideoTimeThumbnailCell::maskingWidth() const { return maskingView_->maskingWidth(); }

void SBVideoTimeThumbnailCell::setMaskingLayerWithWidth(double width) { maskingView_->setMaskingWidth(width); }

// setCellSize only stores the size, so a new one reaches the mask through this call or the next
// layout pass.
void SBVideoTimeThumbnailCell::checkMaskingWidthUpdate() { maskingView_->placeInCell(cellSize_, 0); }

void SBVideoTimeThumbnailCell::setThumbTopImage(const platform::image::Image& image) {
  thumbnailImageView_->setImage(image.uprightBitmap());
}

void SBVideoTimeThumbnailCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  thumbnailImageView_->setFrame(contentView().bounds());
  checkMaskingWidthUpdate();
}
