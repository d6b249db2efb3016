#include "studio/overlays/SBCellBadgePlacement.h"

#include <algorithm>

namespace {
// Centres tried across the cell, in each direction, and halvings of each square's side.
constexpr int centresAcross = 16;
constexpr int sideSteps = 10;
constexpr double edgeSlack = 0.5;

QRectF squareAt(const QPointF& centre, double side) {
  return {centre.x() - side / 2, centre.y() - side / 2, side, side};
}
}  // namespace

QRectF largestSquareInside(const QPainterPath& shape, const QRectF& cell, double largestSide) {
  const QPainterPath area = shape.intersected([&] {
    QPainterPath box;
    // A square that reaches the cell's sides still fits: a path does not count its own
    // edges as inside, so a square as tall as a wide cell was never taken in its middle.
    box.addRect(cell.adjusted(-edgeSlack, -edgeSlack, edgeSlack, edgeSlack));
    return box;
  }());
  const QRectF box = area.boundingRect();
  const auto fits = [&](const QRectF& square) { return area.contains(square); };
  // The box's own centre first: a rectangle's badge stays centred.
  if (const QRectF centred = squareAt(box.center(), std::min({largestSide, box.width(), box.height()}));
      !centred.isEmpty() && fits(centred))
    return centred;
  QRectF best;
  for (int row = 0; row < centresAcross; ++row) {
    for (int column = 0; column < centresAcross; ++column) {
      const QPointF centre(box.left() + box.width() * (column + 0.5) / centresAcross,
                           box.top() + box.height() * (row + 0.5) / centresAcross);
      if (!area.contains(centre)) continue;
      double inside = best.width(), outside = largestSide;
      if (inside > 0 && !fits(squareAt(centre, inside))) continue;
      for (int step = 0; step < sideSteps; ++step) {
        const double side = (inside + outside) / 2;
        (fits(squareAt(centre, side)) ? inside : outside) = side;
      }
      if (inside > best.width()) best = squareAt(centre, inside);
    }
  }
  return best;
}
