#pragma once

#include "platform/ui/views/Layer.h"

#include <QSizeF>

namespace platform::ui {

// A layer that casts a shadow of what it draws: a copy of its contents image (and,
// in subclasses, of their own drawing) in `shadowColor` at `shadowOpacity`, moved by
// `shadowOffset` points (x right, y down) and drawn beneath it, unblurred.
class ShadowLayer : public Layer {
 public:
  QColor shadowColor() const { return shadowColor_; }
  void setShadowColor(const QColor& color) { shadowColor_ = color; }
  double shadowOpacity() const { return shadowOpacity_; }
  void setShadowOpacity(double opacity) { shadowOpacity_ = opacity; }
  QSizeF shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(const QSizeF& offset) { shadowOffset_ = offset; }
  bool castsShadow() const { return shadowOpacity_ > 0 && shadowColor_.alpha() > 0; }

  void drawContent(QPainter& painter) const override;

 private:
  QColor shadowColor_ = Qt::black;
  double shadowOpacity_ = 0;
  QSizeF shadowOffset_{0, -3};
};

}  // namespace platform::ui
