#pragma once

#include "platform/ui/views/Layer.h"

#include <QColor>
#include <QPointF>
#include <QVector>

namespace platform::ui {

// A layer that fills its bounds with a linear gradient through its colours, spread
// evenly from `startPoint` to `endPoint` (unit coordinates of the bounds; by default
// top to bottom). Without colours it draws only its background.
class GradientLayer : public Layer {
 public:
  const QVector<QColor>& colors() const { return colors_; }
  void setColors(const QVector<QColor>& colors) { colors_ = colors; }
  QPointF startPoint() const { return startPoint_; }
  void setStartPoint(const QPointF& point) { startPoint_ = point; }
  QPointF endPoint() const { return endPoint_; }
  void setEndPoint(const QPointF& point) { endPoint_ = point; }

  void drawContent(QPainter& painter) const override;

 private:
  QVector<QColor> colors_;
  QPointF startPoint_{0.5, 0};
  QPointF endPoint_{0.5, 1};
};

}  // namespace platform::ui
