/*
 * Shows one remote image at a time, with a placeholder, an optional spinner and one of two
 * transitions. A load first cancels the previous one, then hands the loader a handler that ends in
 * the failure image, a fade-in or a snap. The snap uses two surfaces, the view's own layer and the
 * image view above it, so old and new pictures can overlap.
 */
#include "studio/common/SBAppImageView.h"

#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/ImageView.h"
#include "studio/common/SBAppImageLoader.h"

namespace {
// The platform's large spinner.
constexpr double spinnerSide = 37;
}  // namespace

SBAppImageView::SBAppImageView(const QRectF& frame) : SBAppImageView(frame, std::make_unique<SBAppImageLoader>()) {}

SBAppImageView::SBAppImageView(const QRectF& frame, std::unique_ptr<SBImageLoader> imageLoader)
    : Control(frame),
      imageLoader_(std::move(imageLoader)),
      activityIndicator_(std::make_shared<platform::ui::ActivityIndicatorView>(QRectF(0, 0, spinnerSide, spinnerSide))),
      displayImageView_(std::make_shared<platform::ui::ImageView>()) {
  setBackgroundColor(Qt::black);
  setUserInteractionEnabled(false);
  displayImageView_->setFrame(bounds());
  addSubview(displayImageView_);
  activityIndicator_->setColor(Qt::white);
  activityIndicator_->setHidesWhenStopped(true);
  activityIndicator_->setCenter(bounds().center());
  addSubview(activityIndicator_);
}

SBAppImageView::~SBAppImageView() { imageLoader_->cancel(); }

void SBAppImageView::layoutSubviews() {
  Control::layoutSubviews();
  displayImageView_->setFrame(bounds());
  activityIndicator_->setCenter(bounds().center());
}

// QSizeF counts as empty when either side is zero or less, so 100 by 0 also turns scaling off.
void SBAppImageView::setConstrainingSize(QSizeF size) {
  imageLoader_->setScaleToPreferredSize(!size.isEmpty());
  imageLoader_->setConstrainingSize(size.isEmpty() ? QSizeF() : size);
}

void SBAppImageView::show(const platform::image::Image& image) { displayImageView_->setImage(image.uprightBitmap()); }

void SBAppImageView::loadImageAtURL(const QUrl& url) {
  // A snap needs the old picture to stay up until the new one arrives, so the default image is
  // skipped.
  if (!useSnapAnimation_) show(defaultImage_);
  // Cancelling comes before the empty check so that an empty address also stops the earlier load.
  imageLoader_->cancel();
  if (url.isEmpty()) return;
  if (showActivitySpinner_) {
    activityIndicator_->startAnimating();
  } else if (activityIndicator_->isAnimating()) {
    activityIndicator_->stopAnimating();
  }
  // The loader lives as long as this view and drops its handler when cancelled, so
  // a call always finds the view.
  imageLoader_->loadImage(
      url, [this](const platform::image::Image& image, const std::optional<platform::foundation::Error>& error) {
        if (showActivitySpinner_) activityIndicator_->stopAnimating();
        if (image.isNull() || error) {
          show(failureImage_);
          return;
        }
        if (!useSnapAnimation_) {
          displayImageView_->setAlpha(0);
          show(image);
          animate(fadeDuration, [this] { displayImageView_->setAlpha(1); }, {});
          return;
        }
        // The new picture goes into the layer behind the image view, which then fades out to
        // uncover it.
        layer().setContents(image.uprightBitmap());
        const std::weak_ptr<View> weakSelf = weak_from_this();
        animate(
            snapDuration, [this] { displayImageView_->setAlpha(0); },
            [this, weakSelf, image](bool) {
              // The animation may finish after the view is gone, so this check must precede any
              // use of the captured pointer.
              if (weakSelf.expired()) return;
              show(image);
              displayImageView_->setAlpha(1);
              layer().setContents({});
            });
      });
}
