#pragma once

#include <QPainterPath>
#include <QRectF>

// Where a square badge (the empty cell's "+") goes in a cell of any shape: the largest
// square, at most `largestSide` wide, that lies wholly inside both `shape` and `cell`,
// so that badges of neighbouring shaped cells never meet. Empty when none fits.
QRectF largestSquareInside(const QPainterPath& shape, const QRectF& cell, double largestSide);
