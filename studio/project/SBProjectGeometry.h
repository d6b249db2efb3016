#pragma once

#include <QRectF>
#include <QSizeF>

// The sizes and cell rectangles a project can hold. Values read back from a store
// are checked against these like any outside input: one beyond them was not
// written by the studio, and nothing is allocated or converted from it.
class SBProjectGeometry {
 public:
  // Well past the largest picture the studio makes.
  static constexpr double maximumSide = 4096;

  // Finite, not negative and no side above `maximumSide`.
  static bool isPossibleSize(QSizeF size);
  // Finite, of a possible size, and placed no further than `maximumSide` from the picture.
  static bool isPossibleFrame(const QRectF& frame);
};
