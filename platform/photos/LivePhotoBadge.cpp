/*
 * Draws the live photo mark into a transparent bitmap of 28 × 2 = 56 pixels a side. Over content
 * the same shape is painted twice, first with a wider translucent black pen and then in white, so
 * the dark pass shows as an edge around the light one.
 */
#include "platform/photos/LivePhotoBadge.h"

#include <QPainter>

#include <cmath>

namespace platform::photos {

namespace {
constexpr int badgePoints = 28;
constexpr double badgeScale = 2.0;
constexpr int outerDots = 20;

void drawMark(QPainter& painter, const QColor& color, double width) {
  const QPointF centre(badgePoints / 2.0, badgePoints / 2.0);
  painter.setPen(QPen(color, width));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(centre, 6.5, 6.5);
  painter.setBrush(color);
  painter.drawEllipse(centre, 3.0, 3.0);
  // Neighbouring dots are 360 / 20 = 18 degrees apart. With the wider pen the mark reaches 11 +
  // 0.6 + 1.2 = 12.8 points from the centre, inside the 14 available.
  for (int dot = 0; dot < outerDots; ++dot) {
    const double angle = 2 * M_PI * dot / outerDots;
    painter.drawEllipse(centre + QPointF(std::cos(angle), std::sin(angle)) * 11.0, 0.6, 0.6);
  }
}
}  // namespace

image::Image livePhotoBadgeImage(int options) {
  const int side = static_cast<int>(badgePoints * badgeScale);
  QImage bitmap(side, side, QImage::Format_ARGB32_Premultiplied);
  bitmap.fill(Qt::transparent);
  QPainter painter(&bitmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(badgeScale, badgeScale);
  const bool overContent = options & static_cast<int>(LivePhotoBadgeOption::OverContent);
  if (overContent) drawMark(painter, QColor(0, 0, 0, 90), 2.4);
  drawMark(painter, overContent ? QColor(Qt::white) : QColor(40, 40, 40), 1.2);
  painter.end();
  return image::Image(bitmap, badgeScale);
}

}  // namespace platform::photos
