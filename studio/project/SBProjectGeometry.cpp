/*
 * Range checks with both ends included: a side of 0 or of 4096 passes.
 */
#include "studio/project/SBProjectGeometry.h"

#include <cmath>

namespace {

bool isWithin(double value, double low, double high) { return std::isfinite(value) && value >= low && value <= high; }

}  // namespace

bool SBProjectGeometry::isPossibleSize(QSizeF size) {
  return isWithin(size.width(), 0, maximumSide) && isWithin(size.height(), 0, maximumSide);
}

// Bounds the origin, not the far edge: x 4096 with width 4096 passes, ending at 8192.
bool SBProjectGeometry::isPossibleFrame(const QRectF& frame) {
  return isPossibleSize(frame.size()) && isWithin(frame.x(), -maximumSide, maximumSide) &&
         isWithin(frame.y(), -maximumSide, maximumSide);
}
