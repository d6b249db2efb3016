/*
 * Paints a progress bar as a full track with the filled part over it, and reports the progress to
 * accessibility as a percentage.
 */
#include "platform/ui/ProgressView.h"

#include <QPainter>

namespace platform::ui {

ProgressView::ProgressView(const QRectF& frame) : View(frame) {
  setUserInteractionEnabled(false);
  setIsAccessibilityElement(true);
}

void ProgressView::setProgress(double progress, bool) {
  // Out-of-range input is clamped: 1.3 is kept as 1, and 0.256 is spoken as "26%".
  progress_ = qBound(0.0, progress, 1.0);
  setAccessibilityValue(QStringLiteral("%1%").arg(qRound(progress_ * 100)));
}

void ProgressView::draw(QPainter& painter) const {
  painter.fillRect(bounds(), trackTint_);
  QRectF filled = bounds();
  filled.setWidth(bounds().width() * progress_);
  painter.fillRect(filled, progressTint_);
}

}  // namespace platform::ui
