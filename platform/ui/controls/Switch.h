/*
 * Holds the on state and the tint that setters and touches change and draw reads, at one fixed
 * size.
 */
#pragma once

#include "platform/ui/controls/Control.h"

namespace platform::ui {

// An on/off control; a tap flips it and sends ValueChanged.
class Switch : public Control {
 public:
  // Gives both the frame's size at construction and the intrinsic size, so the two agree.
  static constexpr QSizeF size{51, 31};
  explicit Switch(const QPointF& origin = {});

  bool isOn() const { return on_; }
  void setOn(bool on, bool animated = false);
  QColor onTintColor() const { return onTint_; }
  void setOnTintColor(const QColor& color) { onTint_ = color; }

  void touchesEnded(const Touch& touch) override;
  void draw(QPainter& painter) const override;
  QSizeF intrinsicContentSize() const override { return size; }

 private:
  bool on_ = false;
  QColor onTint_{76, 217, 100};
};

}  // namespace platform::ui
