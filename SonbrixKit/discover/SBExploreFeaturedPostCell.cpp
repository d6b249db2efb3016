/*
 * Fills a banner page from its view model: a picture over the whole cell, a round picture or badge
 * near the middle, and a caption. The constructor builds the views once and binds a loader to each
 * of the two picture views; setViewModel then refills them whenever the cell is reused, and
 * layoutSubviews places them from the content view's size.
 */
#include "SonbrixKit/discover/SBExploreFeaturedPostCell.h"

#include "SonbrixKit/discover/SBBannerViewModel.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

using platform::ui::ImageView;

// The loaders take references to the image views, and C++ initialises members in the order the
// class declares them, so both views must stay declared above the loaders.
SBExploreFeaturedPostCell::SBExploreFeaturedPostCell(const QString& reuseIdentifier)
    : CollectionViewCell(reuseIdentifier),
      imageView_(std::make_shared<ImageView>()),
      centerdImageView_(std::make_shared<ImageView>()),
      bannerLabel_(std::make_shared<platform::ui::Label>()),
      picture_(*imageView_),
      centrePicture_(*centerdImageView_) {
  imageView_->setClipsToBounds(true);
  imageView_->setBackgroundColor(Qt::black);
  imageView_->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
  centerdImageView_->setClipsToBounds(true);
  centerdImageView_->layer().setCornerRadius(centreSide / 2);
  bannerLabel_->setNumberOfLines(0);
  bannerLabel_->setShadowColor(QColor(64, 64, 64, int(0.7 * 255)));
  bannerLabel_->setShadowOffset({1, 1});
  for (const auto& view : {std::static_pointer_cast<platform::ui::View>(imageView_),
                           std::static_pointer_cast<platform::ui::View>(centerdImageView_),
                           std::static_pointer_cast<platform::ui::View>(bannerLabel_)}) {
    contentView().addSubview(view);
  }
}

void SBExploreFeaturedPostCell::setViewModel(const std::shared_ptr<SBBaseViewModel>& viewModel) {
  viewModel_ = std::dynamic_pointer_cast<SBBannerViewModel>(viewModel);
  bannerLabel_->setAttributedText(viewModel_ ? viewModel_->bannerText() : platform::ui::AttributedString());
  setAccessibilityLabel(bannerLabel_->attributedText().string());
  const QString image = viewModel_ ? viewModel_->bannerImage() : QString();
  // Matches http and https in lower case. Other text is taken as an image name; the loader gets an
  // empty address first, so the named image is the last thing set.
  if (image.startsWith(QLatin1String("http"))) {
    picture_.loadImageAtURL(QUrl(image));
  } else {
    picture_.loadImageAtURL({});
    imageView_->setImage(image.isEmpty() ? QImage() : sb_ImageNamed(image).bitmap());
  }
  const QUrl centre = viewModel_ ? viewModel_->remoteImageURL() : QUrl();
  centrePicture_.loadImageAtURL(centre);
  // A remote picture wins over the play badge, since one view serves both.
  if (centre.isEmpty()) {
    const bool badge = viewModel_ && viewModel_->overlayImage();
    centerdImageView_->setImage(badge ? sb_ImageNamed(playBadgeName).bitmap() : QImage());
  }
}

void SBExploreFeaturedPostCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  imageView_->setFrame(area);
  // A content area of 320 by 160 puts the circle at x 139, y 47, which is 12 above the vertical
  // centre.
  centerdImageView_->setFrame(
      {(area.width() - centreSide) / 2, (area.height() - centreSide) / 2 - 12, centreSide, centreSide});
  bannerLabel_->setFrame({12, area.height() - 52, area.width() - 24, 46});
}
