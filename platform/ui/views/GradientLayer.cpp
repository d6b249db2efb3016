/*
 * Paints a linear gradient over the background and contents image that the base layer draws first,
 * so translucent colours let them show through.
 */
#include "platform/ui/views/GradientLayer.h"

#include <QLinearGradient>
#include <QPainter>

namespace platform::ui {

void GradientLayer::drawContent(QPainter& painter) const {
  Layer::drawContent(painter);
  if (colors_.isEmpty()) return;
  const QRectF area = bounds();
  const auto at = [&area](const QPointF& unit) {
    return QPointF(area.x() + unit.x() * area.width(), area.y() + unit.y() * area.height());
  };
  QLinearGradient gradient(at(startPoint_), at(endPoint_));
  const int last = int(colors_.size()) - 1;
  // Three colours sit at 0, 0.5 and 1; a lone colour takes 0, which avoids dividing by zero.
  for (int i = 0; i <= last; ++i) gradient.setColorAt(last == 0 ? 0 : double(i) / last, colors_[i]);
  painter.fillRect(area, gradient);
}

}  // namespace platform::ui
