#include "platform/ui/views/ImageView.h"

#include <QPainter>

namespace platform::ui {

ImageView::ImageView(const QImage& image) : View(QRectF(QPointF(), image.size())), image_(image) {
  setUserInteractionEnabled(false);
}

QSizeF ImageView::intrinsicContentSize() const { return image_.isNull() ? QSizeF(-1, -1) : QSizeF(image_.size()); }

void ImageView::draw(QPainter& painter) const {
  const QImage& shown = highlighted_ && !highlightedImage_.isNull() ? highlightedImage_ : image_;
  if (shown.isNull()) return;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (contentMode() != ContentMode::ScaleToFill) painter.setClipRect(bounds(), Qt::IntersectClip);
  painter.drawImage(rectForContentMode(contentMode(), shown.size(), bounds()), shown);
  painter.restore();
}

}  // namespace platform::ui
