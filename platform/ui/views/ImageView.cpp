/*
 * Draws one picture, chosen anew at each draw: the current animation frame while a timer runs,
 * else the highlighted image if set and wanted, else the plain image. The timer just advances an
 * index, and its existence is what marks the view as animating.
 */
#include "platform/ui/views/ImageView.h"

#include "platform/foundation/Timer.h"

#include <QPainter>

namespace platform::ui {

ImageView::ImageView(const QImage& image) : View(QRectF(QPointF(), image.size())), image_(image) {
  setUserInteractionEnabled(false);
}

QSizeF ImageView::intrinsicContentSize() const { return image_.isNull() ? QSizeF(-1, -1) : QSizeF(image_.size()); }

ImageView::~ImageView() { stopAnimating(); }

void ImageView::startAnimating() {
  if (isAnimating() || animationImages_.empty()) return;
  animationFrame_ = 0;
  // Ten pictures over 2 seconds change every 0.2 seconds.
  const double interval =
      animationDuration_ > 0 ? animationDuration_ / double(animationImages_.size()) : 1.0 / 30;  // one picture a frame
  // The view owns the timer, so a strong reference in the callback would form a cycle and keep the
  // view alive.
  const std::weak_ptr<View> weakSelf = weak_from_this();
  frameTimer_ = foundation::Timer::scheduled(interval, true, [weakSelf] {
    const auto self = std::static_pointer_cast<ImageView>(weakSelf.lock());
    if (!self || self->animationImages_.empty()) return;
    self->animationFrame_ = (self->animationFrame_ + 1) % self->animationImages_.size();
  });
}

void ImageView::stopAnimating() {
  if (!frameTimer_) return;
  frameTimer_->invalidate();
  frameTimer_.reset();
  animationFrame_ = 0;
}

const QImage& ImageView::shownImage() const {
  // The range check covers a shorter sequence set while the timer runs; the still image shows
  // until the index wraps.
  if (isAnimating() && animationFrame_ < animationImages_.size()) return animationImages_[animationFrame_];
  return highlighted_ && !highlightedImage_.isNull() ? highlightedImage_ : image_;
}

void ImageView::draw(QPainter& painter) const {
  const QImage& shown = shownImage();
  if (shown.isNull()) return;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Aspect fill and the unscaled modes can place the picture beyond the bounds.
  if (contentMode() != ContentMode::ScaleToFill) painter.setClipRect(bounds(), Qt::IntersectClip);
  painter.drawImage(rectForContentMode(contentMode(), shown.size(), bounds()), shown);
  painter.restore();
}

}  // namespace platform::ui
