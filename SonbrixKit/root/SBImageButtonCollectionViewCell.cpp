/*
 * Shows one remote picture in a collection cell: bind hands the address to a loading image view
 * that fills the cell at layout.
 */
#include "SonbrixKit/root/SBImageButtonCollectionViewCell.h"

#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFeedImageView.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/views/ImageView.h"

SBImageButtonCollectionViewCell::SBImageButtonCollectionViewCell()
    : platform::ui::CollectionViewCell(reuseIdentifier), imageView_(std::make_shared<SBFeedImageView>()) {
  // One picture serves both before loading and after a failure, so a bad address does not leave
  // the tile bare.
  const auto placeholder = sbImageNamed(QStringLiteral("EmptyPhotoLoad"), QStringLiteral("png"));
  imageView_->setDefaultImage(placeholder);
  imageView_->setFailureImage(placeholder);
  imageView_->setBackgroundColor(sbFeedGrayButtonColor());
  // A fitted picture may leave bands beside it; the clear inner view lets the grey behind show
  // there.
  imageView_->displayImageView().setBackgroundColor(Qt::transparent);
  imageView_->displayImageView().setContentMode(platform::ui::ContentMode::ScaleAspectFit);
  contentView().addSubview(imageView_);
}

void SBImageButtonCollectionViewCell::bind(const QUrl& url) { imageView_->loadImageAtURL(url); }

void SBImageButtonCollectionViewCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  imageView_->setFrame(contentView().bounds());
}
