/*
 * Flips and draws an on/off control: a touch that ends inside an enabled switch goes through
 * setOn, which keeps the accessibility value in step, and then sends ValueChanged.
 */
#include "platform/ui/controls/Switch.h"

#include <QPainter>
#include <QPainterPath>

namespace platform::ui {

Switch::Switch(const QPointF& origin) : Control(QRectF(origin, size)) { setIsAccessibilityElement(true); }

// Sends no action itself; touchesEnded does that after calling it.
void Switch::setOn(bool on, bool) {
  on_ = on;
  setAccessibilityValue(on ? QStringLiteral("1") : QStringLiteral("0"));
}

void Switch::touchesEnded(const Touch& touch) {
  const bool inside = bounds().contains(touch.locationIn(*this));
  if (isEnabled() && inside) {
    setOn(!on_);
    sendActions(ValueChanged);
  }
  Control::touchesEnded(touch);
}

void Switch::draw(QPainter& painter) const {
  const QRectF track = bounds();
  const double radius = track.height() / 2;
  QPainterPath shape;
  shape.addRoundedRect(track, radius, radius);
  painter.fillPath(shape, on_ ? onTint_ : QColor(229, 229, 234));
  const double knob = track.height() - 4;
  // In bounds of 51 by 31 from the origin the knob is 27 wide and starts at x 2 when off, 22 when
  // on.
  const QRectF thumb(on_ ? track.right() - knob - 2 : track.left() + 2, track.top() + 2, knob, knob);
  painter.setBrush(Qt::white);
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(thumb);
}

}  // namespace platform::ui
