#include "platform/ui/views/ShapeLayer.h"

#include <QPainter>

namespace platform::ui {

void ShapeLayer::drawContent(QPainter& painter) const {
  Layer::drawContent(painter);
  if (path_.isEmpty()) return;
  if (fillColor_.alpha() > 0) painter.fillPath(path_, fillColor_);
  if (strokeColor_.alpha() > 0 && lineWidth_ > 0) painter.strokePath(path_, QPen(strokeColor_, lineWidth_));
}

}  // namespace platform::ui
