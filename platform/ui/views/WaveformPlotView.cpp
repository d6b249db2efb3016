/*
 * Plots a buffer of levels as an outline: the levels give an upper edge, and the lower edge is
 * derived from it by reflection or by dropping to the baseline. The setters only store values, and
 * draw() rebuilds the geometry from them on each call.
 */
#include "platform/ui/views/WaveformPlotView.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>

namespace platform::ui {

WaveformPlotView::WaveformPlotView() = default;

void WaveformPlotView::setColor(const QColor& colour) { colour_ = colour; }

void WaveformPlotView::setShouldFill(bool fill) { fill_ = fill; }

void WaveformPlotView::setShouldMirror(bool mirror) { mirror_ = mirror; }

void WaveformPlotView::updateBuffer(std::vector<float> levels) { levels_ = std::move(levels); }

void WaveformPlotView::draw(QPainter& painter) const {
  View::draw(painter);
  if (levels_.empty()) return;
  const QRectF area = bounds();
  const double baseline = mirror_ ? area.center().y() : area.bottom();
  // In an area 100 high from y 0, level 0.5 mirrored peaks at 25 and reflects to 75; unmirrored it
  // peaks at 50 above a baseline of 100.
  const double reach = mirror_ ? area.height() / 2 : area.height();
  // One point per level, spread so that the first and last touch the edges.
  const double step = levels_.size() > 1 ? area.width() / double(levels_.size() - 1) : 0;
  QPolygonF upper;
  for (size_t i = 0; i < levels_.size(); ++i) {
    const double level = std::clamp(double(levels_[i]), 0.0, 1.0);
    upper << QPointF(area.left() + step * double(i), baseline - level * reach);
  }
  // A lone level becomes a flat line across the width.
  if (levels_.size() == 1) upper << QPointF(area.right(), upper.front().y());

  QPolygonF lower;
  // Going right to left lets upper + lower close into one outline.
  for (auto point = upper.crbegin(); point != upper.crend(); ++point)
    lower << QPointF(point->x(), mirror_ ? 2 * baseline - point->y() : baseline);

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (fill_) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour_);
    painter.drawPolygon(upper + lower);
  } else {
    painter.setPen(QPen(colour_, 1));
    painter.drawPolyline(upper);
    if (mirror_) painter.drawPolyline(lower);
  }
  painter.restore();
}

}  // namespace platform::ui
