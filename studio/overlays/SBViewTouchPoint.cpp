/*
 * Builds a handle for the type codes other than the body's.
 */
#include "studio/overlays/SBViewTouchPoint.h"

std::optional<SBViewTouchPoint> SBViewTouchPoint::sbPointWithType(int pointType, QPointF point) {
  if (pointType == body) return std::nullopt;
  return SBViewTouchPoint(pointType, point);
}
