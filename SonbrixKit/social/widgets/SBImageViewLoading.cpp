/*
 * Ties one image view to one cancellable loader. Addresses from a bound signal take the same path
 * as direct calls, through loadImageAtURL, which first ends the load before it. The handler of a
 * load holds a copy of its options, while the object itself remembers the spinner only weakly, to
 * stop it when a newer load cuts in.
 */
#include "SonbrixKit/social/widgets/SBImageViewLoading.h"

#include "SonbrixKit/core/foundation/SBLogger.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/ImageView.h"

using platform::foundation::Error;
using platform::image::Image;

SBImageViewLoading::SBImageViewLoading(platform::ui::ImageView& view) : view_(view) {}

void SBImageViewLoading::loadImageAtURL(const QUrl& url, Options options) {
  loader_.cancel();
  // The load cut short has lost the handler that would have stopped its spinner.
  if (const auto spinner = loadingSpinner_.lock()) spinner->stopAnimating();
  loadingSpinner_.reset();
  if (url.isEmpty()) {
    view_.setImage({});
    return;
  }
  if (options.activityIndicator) options.activityIndicator->startAnimating();
  loadingSpinner_ = options.activityIndicator;
  // Set without a check for a null placeholder, so the picture of the load before does not linger.
  view_.setImage(options.placeholder.uprightBitmap());
  // The loader lives as long as this object and drops its handler when cancelled,
  // so a call always finds the view.
  loader_.loadImage(url, [this, url, options](const Image& image, const std::optional<Error>& error) {
    // Bytes that are not a picture are a failed load too, not an empty success.
    const std::optional<Error> failure =
        error            ? error
        : image.isNull() ? std::optional(Error::make(QStringLiteral("co.sonbrix.SBFeedImageLoader"), -1,
                                                     QStringLiteral("The answer is not an image")))
                         : std::nullopt;
    // Cleared before the completion runs, so that a spinner recorded by a load begun there is not
    // forgotten.
    loadingSpinner_.reset();
    if (options.completion) options.completion(image, failure);
    if (options.activityIndicator) options.activityIndicator->stopAnimating();
    if (!failure) {
      view_.setImage(image.uprightBitmap());
      return;
    }
    SBLog("ERROR",
          QStringLiteral("Failed to load image %1 for url %2")
              .arg(failure->description().isEmpty() ? failure->domain : failure->description(), url.toString()));
    if (!options.failureImage.isNull()) view_.setImage(options.failureImage.uprightBitmap());
  });
}

void SBImageViewLoading::setImageSignal(const platform::reactive::Signal& urls) {
  // Released in a step of its own: in a single assignment the new subscription would be made while
  // the old one was still bound.
  imageSignalBinding_ = {};
  imageSignalBinding_ = urls.deliverOn(SBModelSchedulers::main())
                            .subscribe({[this](const QVariant& url) {
                                          Options options;
                                          // The name is read at each address, so a change through
                                          // setPlaceHolderName counts from the next one without
                                          // binding again.
                                          if (!placeHolderName_.isEmpty()) {
                                            options.placeholder = sb_ImageNamed(placeHolderName_);
                                          }
                                          // A value that does not convert to an address becomes an
                                          // empty QUrl, which clears the picture.
                                          loadImageAtURL(url.toUrl(), options);
                                        },
                                        [this](const Error&) { view_.setImage({}); },
                                        {}});
}

void sb_setRoundedCorners(platform::ui::View& view) {
  view.setClipsToBounds(true);
  view.setBackgroundColor(Qt::transparent);
  view.layer().setCornerRadius(4);
}
