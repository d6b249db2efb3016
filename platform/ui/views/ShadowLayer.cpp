/*
 * Paints a tinted copy of the contents image, moved by the shadow offset, before the layer's
 * normal drawing, so that the shadow lies beneath it.
 */
#include "platform/ui/views/ShadowLayer.h"

#include <QPainter>

namespace platform::ui {

void ShadowLayer::drawContent(QPainter& painter) const {
  if (castsDrawingShadow() && !contents().isNull()) {
    QImage silhouette = contents().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter tint(&silhouette);
    // SourceIn keeps the image's alpha and replaces its colour, so transparent pixels cast no
    // shadow.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(silhouette.rect(), shadowColor());
    tint.end();
    painter.save();
    painter.setOpacity(painter.opacity() * shadowOpacity());
    const QRectF placed = rectForContentMode(contentsGravity(), contents().size(), presentationBounds());
    painter.drawImage(placed.translated(shadowOffset().width(), shadowOffset().height()), silhouette);
    painter.restore();
  }
  Layer::drawContent(painter);
}

}  // namespace platform::ui
