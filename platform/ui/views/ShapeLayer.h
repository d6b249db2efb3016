#pragma once

#include "platform/ui/views/Layer.h"

#include <QPainterPath>

namespace platform::ui {

// A layer that fills and strokes a path given in its own coordinates.
class ShapeLayer : public Layer {
 public:
  const QPainterPath& path() const { return path_; }
  void setPath(const QPainterPath& path) { path_ = path; }
  QColor fillColor() const { return fillColor_; }
  void setFillColor(const QColor& color) { fillColor_ = color; }
  QColor strokeColor() const { return strokeColor_; }
  void setStrokeColor(const QColor& color) { strokeColor_ = color; }
  double lineWidth() const { return lineWidth_; }
  void setLineWidth(double width) { lineWidth_ = width; }
  // The part of the path that is stroked, as fractions of its length (0 to 1).
  double strokeStart() const { return strokeStart_; }
  void setStrokeStart(double fraction) { strokeStart_ = fraction; }
  double strokeEnd() const { return strokeEnd_; }
  void setStrokeEnd(double fraction) { strokeEnd_ = fraction; }

  void drawContent(QPainter& painter) const override;

 private:
  QPainterPath path_;
  QColor fillColor_ = Qt::black;
  QColor strokeColor_ = Qt::transparent;
  double lineWidth_ = 1;
  double strokeStart_ = 0;
  double strokeEnd_ = 1;
};

}  // namespace platform::ui
