/*
 * Builds a circular mask layer for a square picture.
 */
#include "SonbrixKit/social/widgets/SBCircleMask.h"

#include "platform/ui/views/ShapeLayer.h"

std::shared_ptr<platform::ui::Layer> sbCircleMask(double side) {
  auto mask = std::make_shared<platform::ui::ShapeLayer>();
  mask->setBounds(QRectF(0, 0, side, side));
  mask->setPosition(QPointF(side / 2, side / 2));
  QPainterPath circle;
  // A side of 40 gives a 38-point circle running from 1 to 39.
  circle.addEllipse(QRectF(1, 1, side - 2, side - 2));
  mask->setPath(circle);
  return mask;
}
