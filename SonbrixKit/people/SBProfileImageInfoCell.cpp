/*
 * Shows one picture over the whole cell, fitted without distortion; the owner sets the image
 * through imageInfoView, and each layout pass stretches the view again.
 */
#include "SonbrixKit/people/SBProfileImageInfoCell.h"

#include "platform/ui/views/ImageView.h"

SBProfileImageInfoCell::SBProfileImageInfoCell(const QString& identifier)
    : CollectionViewCell(identifier), imageInfoView_(std::make_shared<platform::ui::ImageView>()) {
  imageInfoView_->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
  contentView().addSubview(imageInfoView_);
}

void SBProfileImageInfoCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  imageInfoView_->setFrame(contentView().bounds());
}
