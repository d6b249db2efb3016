/*
 * Wraps an image view and a spinner in a control and hands the loading to loading_, which works on
 * that image view. Placeholder, failure picture and spinner choice are read at each load, so they
 * must be set before it.
 */
#include "SonbrixKit/social/widgets/SBFeedImageView.h"

#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/ShapeLayer.h"

#include <QPainterPath>

namespace {
// The platform's large spinner.
constexpr double spinnerSide = 37;
}  // namespace

// displayImageView_ must stay declared before loading_: members are initialised in declaration
// order, and loading_ is built from the dereferenced pointer.
SBFeedImageView::SBFeedImageView(const QRectF& frame)
    : Control(frame),
      displayImageView_(std::make_shared<platform::ui::ImageView>()),
      activityIndicator_(std::make_shared<platform::ui::ActivityIndicatorView>(QRectF(0, 0, spinnerSide, spinnerSide))),
      loading_(*displayImageView_) {
  setUserInteractionEnabled(false);
  setBackgroundColor(Qt::transparent);
  displayImageView_->setFrame(bounds());
  addSubview(displayImageView_);
  activityIndicator_->setColor(Qt::white);
  activityIndicator_->setHidesWhenStopped(true);
  activityIndicator_->setCenter(bounds().center());
  addSubview(activityIndicator_);
}

void SBFeedImageView::loadImageAtURL(const QUrl& url) {
  if (url.isEmpty()) return;
  // Passing a null spinner is how a load runs without one.
  loading_.loadImageAtURL(url, {defaultImage_, failureImage_, showActivitySpinner_ ? activityIndicator_ : nullptr, {}});
}

void SBFeedImageView::setCircle(bool circle) {
  circle_ = circle;
  if (!circle) {
    layer().setMask(nullptr);
    return;
  }
  auto mask = std::make_shared<platform::ui::ShapeLayer>();
  // The mask takes the bounds as they are at this call; a 70-point square gives a 68-point circle.
  mask->setFrame(bounds());
  QPainterPath oval;
  oval.addEllipse(bounds().adjusted(1, 1, -1, -1));
  mask->setPath(oval);
  mask->setFillColor(Qt::black);
  mask->setStrokeColor(Qt::black);
  layer().setMask(mask);
}

void SBFeedImageView::layoutSubviews() {
  Control::layoutSubviews();
  displayImageView_->setFrame(bounds());
  activityIndicator_->setCenter(bounds().center());
}
