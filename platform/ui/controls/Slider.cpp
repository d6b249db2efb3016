#include "platform/ui/controls/Slider.h"

#include <QPainter>

namespace platform::ui {

namespace {
constexpr double thumbSize = 28;
}  // namespace

Slider::Slider(const QRectF& frame) : Control(frame) { setIsAccessibilityElement(true); }

void Slider::setValue(double value, bool) {
  value_ = qBound(minimum_, value, maximum_);
  setAccessibilityValue(QString::number(value_));
}

void Slider::setMinimumValue(double minimum) {
  minimum_ = minimum;
  maximum_ = qMax(maximum_, minimum);
  setValue(value_);
}

void Slider::setMaximumValue(double maximum) {
  maximum_ = maximum;
  minimum_ = qMin(minimum_, maximum);
  setValue(value_);
}

bool Slider::track(const Touch& touch) {
  const double usable = qMax(1.0, bounds().width() - thumbSize);
  const double fraction = (touch.locationIn(*this).x() - bounds().left() - thumbSize / 2) / usable;
  const double before = value_;
  setValue(minimum_ + qBound(0.0, fraction, 1.0) * (maximum_ - minimum_));
  return value_ != before;
}

void Slider::touchesBegan(const Touch& touch) {
  Control::touchesBegan(touch);
  valueAtTouchDown_ = value_;
  if (isEnabled() && track(touch) && continuous_) sendActions(ValueChanged);
}

void Slider::touchesMoved(const Touch& touch) {
  if (isEnabled() && track(touch) && continuous_) sendActions(ValueChanged);
}

void Slider::touchesEnded(const Touch& touch) {
  if (isEnabled()) {
    const bool moved = track(touch);
    if (continuous_ ? moved : value_ != valueAtTouchDown_) sendActions(ValueChanged);
  }
  Control::touchesEnded(touch);
}

void Slider::draw(QPainter& painter) const {
  const double range = maximum_ - minimum_;
  const double fraction = range > 0 ? (value_ - minimum_) / range : 0;
  const double y = bounds().center().y();
  const double x = bounds().left() + thumbSize / 2 + fraction * (bounds().width() - thumbSize);
  painter.setPen(QPen(minimumTint_, 2));
  painter.drawLine(QPointF(bounds().left() + thumbSize / 2, y), QPointF(x, y));
  painter.setPen(QPen(maximumTint_, 2));
  painter.drawLine(QPointF(x, y), QPointF(bounds().right() - thumbSize / 2, y));
  painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
  painter.setBrush(Qt::white);
  painter.drawEllipse(QPointF(x, y), thumbSize / 2, thumbSize / 2);
}

}  // namespace platform::ui
