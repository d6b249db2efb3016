#include "platform/ui/views/ShapeLayer.h"

#include <QPainter>

#include <algorithm>

namespace platform::ui {

namespace {
// The stretch of `path` between two fractions of its length, followed at a
// hundredth of the length per step.
QPainterPath partOfPath(const QPainterPath& path, double start, double end) {
  constexpr int steps = 100;
  QPainterPath part(path.pointAtPercent(start));
  for (int step = 1; step <= steps; ++step) part.lineTo(path.pointAtPercent(start + (end - start) * step / steps));
  return part;
}
}  // namespace

void ShapeLayer::drawContent(QPainter& painter) const {
  Layer::drawContent(painter);
  if (path_.isEmpty()) return;
  if (fillColor_.alpha() > 0) painter.fillPath(path_, fillColor_);
  const double start = std::clamp(strokeStart_, 0.0, 1.0);
  const double end = std::clamp(strokeEnd_, 0.0, 1.0);
  if (strokeColor_.alpha() == 0 || lineWidth_ <= 0 || end <= start) return;
  const bool whole = start == 0 && end == 1;
  painter.strokePath(whole ? path_ : partOfPath(path_, start, end), QPen(strokeColor_, lineWidth_));
}

}  // namespace platform::ui
