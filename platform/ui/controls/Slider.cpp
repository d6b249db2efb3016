/*
 * Maps a touch along a horizontal track to a value between two limits and draws the track, thumb
 * and optional images. trackLeft and trackRight define the span the thumb's centre can travel, and
 * both track and draw use them, so the thumb lands under the finger. Touch handlers go through
 * track, which sets the value and reports whether it changed; that result and the continuous
 * setting decide when ValueChanged is sent.
 */
#include "platform/ui/controls/Slider.h"

#include <QPainter>

namespace platform::ui {

namespace {
constexpr double thumbSize = 28;
// Room of a value image beside the track, and the gap between the two.
constexpr double sliderValueImageSide = 22;
constexpr double sliderValueImageGap = 6;

// `image` stretched over `target` with `cap` points of its `capAtLeft` or right end kept.
void drawSliderTrackImage(QPainter& painter, const QImage& image, const QRectF& target, double cap, bool capAtLeft) {
  if (target.width() <= 0) return;
  // The cap shrinks when the target or image is narrower than it. An image 40 wide with a cap of
  // 10, drawn over 100, keeps 10 as they are and stretches the other 30 over 90.
  const double keep = qMin(cap, qMin(target.width(), double(image.width())));
  const QRectF capTarget = capAtLeft ? QRectF(target.left(), target.top(), keep, target.height())
                                     : QRectF(target.right() - keep, target.top(), keep, target.height());
  const QRectF capSource =
      capAtLeft ? QRectF(0, 0, keep, image.height()) : QRectF(image.width() - keep, 0, keep, image.height());
  const QRectF bodyTarget = capAtLeft ? target.adjusted(keep, 0, 0, 0) : target.adjusted(0, 0, -keep, 0);
  const QRectF bodySource = capAtLeft ? QRectF(keep, 0, image.width() - keep, image.height())
                                      : QRectF(0, 0, image.width() - keep, image.height());
  if (keep > 0) painter.drawImage(capTarget, image, capSource);
  if (bodySource.width() > 0) painter.drawImage(bodyTarget, image, bodySource);
}
}  // namespace

Slider::Slider(const QRectF& frame) : Control(frame) { setIsAccessibilityElement(true); }

void Slider::setValue(double value, bool) {
  // Needs the minimum not to exceed the maximum, which the two limit setters maintain.
  value_ = qBound(minimum_, value, maximum_);
  setAccessibilityValue(QString::number(value_));
}

void Slider::setMinimumValue(double minimum) {
  minimum_ = minimum;
  // The new limit pushes the other along: a minimum of 5 on a range of 0 to 1 gives 5 to 5, and
  // the value becomes 5.
  maximum_ = qMax(maximum_, minimum);
  setValue(value_);
}

void Slider::setMaximumValue(double maximum) {
  maximum_ = maximum;
  // Mirrors setMinimumValue: a maximum below the minimum pulls the minimum down with it.
  minimum_ = qMin(minimum_, maximum);
  setValue(value_);
}

void Slider::setMinimumTrackImage(const QImage& image, double cap) {
  minimumTrackImage_ = image;
  minimumTrackCap_ = cap;
}

void Slider::setMaximumTrackImage(const QImage& image, double cap) {
  maximumTrackImage_ = image;
  maximumTrackCap_ = cap;
}

double Slider::trackLeft() const {
  const double image = minimumValueImage_.isNull() ? 0 : sliderValueImageSide + sliderValueImageGap;
  // Half a thumb of margin keeps the standard thumb inside the bounds at the minimum. With a value
  // image the track starts at 22 + 6 + 14 = 42.
  return bounds().left() + image + thumbSize / 2;
}

double Slider::trackRight() const {
  const double image = maximumValueImage_.isNull() ? 0 : sliderValueImageSide + sliderValueImageGap;
  // In a very narrow slider the track collapses to zero length instead of running backwards.
  return qMax(trackLeft(), bounds().right() - image - thumbSize / 2);
}

bool Slider::track(const Touch& touch) {
  // At least 1, so a collapsed track does not divide by zero.
  const double usable = qMax(1.0, trackRight() - trackLeft());
  const double fraction = (touch.locationIn(*this).x() - trackLeft()) / usable;
  const double before = value_;
  // In a slider 228 wide without value images the track runs from 14 to 214; x = 64 is a quarter
  // of the way, which on a range of 0 to 10 gives 2.5. Touches past the ends give the limits.
  setValue(minimum_ + qBound(0.0, fraction, 1.0) * (maximum_ - minimum_));
  return value_ != before;
}

void Slider::touchesBegan(const Touch& touch) {
  Control::touchesBegan(touch);
  // Must be taken before track moves the value, or touchesEnded could not tell that a plain tap
  // changed it.
  valueAtTouchDown_ = value_;
  // track stands before continuous_ so that the value follows the finger even when no action is
  // sent yet.
  if (isEnabled() && track(touch) && continuous_) sendActions(ValueChanged);
}

void Slider::touchesMoved(const Touch& touch) {
  if (isEnabled() && track(touch) && continuous_) sendActions(ValueChanged);
}

void Slider::touchesEnded(const Touch& touch) {
  if (isEnabled()) {
    const bool moved = track(touch);
    // A continuous slider has reported earlier steps and sends only if this last position differs.
    // Otherwise one action covers the whole touch, and none is sent if the value is back where it
    // began.
    if (continuous_ ? moved : value_ != valueAtTouchDown_) sendActions(ValueChanged);
  }
  Control::touchesEnded(touch);
}

void Slider::draw(QPainter& painter) const {
  const double range = maximum_ - minimum_;
  // An empty range puts the thumb at the left end instead of dividing by zero.
  const double fraction = range > 0 ? (value_ - minimum_) / range : 0;
  const double y = bounds().center().y();
  const double left = trackLeft();
  const double right = trackRight();
  const double x = left + fraction * (right - left);
  const auto valueImageRect = [&](double centreX) {
    return QRectF(centreX - sliderValueImageSide / 2, y - sliderValueImageSide / 2, sliderValueImageSide,
                  sliderValueImageSide);
  };
  // Value images sit against the outer edges, in the room that trackLeft and trackRight leave
  // free.
  if (!minimumValueImage_.isNull())
    painter.drawImage(valueImageRect(bounds().left() + sliderValueImageSide / 2), minimumValueImage_);
  if (!maximumValueImage_.isNull())
    painter.drawImage(valueImageRect(bounds().right() - sliderValueImageSide / 2), maximumValueImage_);

  if (minimumTrackImage_.isNull()) {
    painter.setPen(QPen(minimumTint_, 2));
    painter.drawLine(QPointF(left, y), QPointF(x, y));
  } else {
    const double height = minimumTrackImage_.height();
    // The image keeps its own height, centred on the track; its cap is at the outer end, so the
    // stretched part meets the thumb.
    drawSliderTrackImage(painter, minimumTrackImage_, QRectF(left, y - height / 2, x - left, height), minimumTrackCap_,
                         true);
  }
  if (maximumTrackImage_.isNull()) {
    painter.setPen(QPen(maximumTint_, 2));
    painter.drawLine(QPointF(x, y), QPointF(right, y));
  } else {
    const double height = maximumTrackImage_.height();
    drawSliderTrackImage(painter, maximumTrackImage_, QRectF(x, y - height / 2, right - x, height), maximumTrackCap_,
                         false);
  }
  // Drawn last, over the join of the two tracks. A custom image keeps its own size, while the
  // track's margins still follow thumbSize.
  if (!thumbImage_.isNull()) {
    const QSizeF size = thumbImage_.size();
    painter.drawImage(QRectF(QPointF(x - size.width() / 2, y - size.height() / 2), size), thumbImage_);
    return;
  }
  painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
  painter.setBrush(Qt::white);
  painter.drawEllipse(QPointF(x, y), thumbSize / 2, thumbSize / 2);
}

}  // namespace platform::ui
