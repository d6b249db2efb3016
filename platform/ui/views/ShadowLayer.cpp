#include "platform/ui/views/ShadowLayer.h"

#include <QPainter>

namespace platform::ui {

void ShadowLayer::drawContent(QPainter& painter) const {
  if (castsShadow() && !contents().isNull()) {
    QImage silhouette = contents().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter tint(&silhouette);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(silhouette.rect(), shadowColor_);
    tint.end();
    painter.save();
    painter.setOpacity(painter.opacity() * shadowOpacity_);
    const QRectF placed = rectForContentMode(contentsGravity(), contents().size(), presentationBounds());
    painter.drawImage(placed.translated(shadowOffset_.width(), shadowOffset_.height()), silhouette);
    painter.restore();
  }
  Layer::drawContent(painter);
}

}  // namespace platform::ui
