/*
 * Blurs a bundle picture by smooth scaling down and back up, which needs no filter code, then
 * paints translucent black over it. The result keeps the source's size.
 */
#include "studio/recording/SBCameraBlurImage.h"

#include "studio/common/SBAppBundleImage.h"

#include <QPainter>

namespace {
// Scaling down by this much and back up blurs over about as many pixels.
constexpr int blurFactor = 8;
constexpr double darkening = 0.55;
}  // namespace

QImage sbCameraBlurLoadImage() {
  const QImage source = sbBundleImage(QStringLiteral("EmptyProject"));
  if (source.isNull()) return {};
  // A side shorter than 8 pixels would divide to 0, so each is kept at 1 or more.
  const QSize small(std::max(1, source.width() / blurFactor), std::max(1, source.height() / blurFactor));
  QImage blurred = source.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .scaled(source.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&blurred);
  // The alpha comes to 140 of 255, so about 45 percent of the picture's brightness remains.
  painter.fillRect(blurred.rect(), QColor(0, 0, 0, static_cast<int>(255 * darkening)));
  return blurred;
}
