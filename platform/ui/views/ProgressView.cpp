/*
 * Paints a bar in two fills: the track over the whole bounds, then the progress colour over its
 * left part.
 */
#include "platform/ui/views/ProgressView.h"

#include <QPainter>

#include <algorithm>

namespace platform::ui {

ProgressView::ProgressView(const QRectF& frame) : View(frame) { setUserInteractionEnabled(false); }

void ProgressView::setProgress(double progress) { progress_ = std::clamp(progress, 0.0, 1.0); }

void ProgressView::draw(QPainter& painter) const {
  const QRectF track = bounds();
  painter.fillRect(track, trackTint_);
  // At 0.25, a 200 wide track is covered for 50.
  painter.fillRect(QRectF(track.topLeft(), QSizeF(track.width() * progress_, track.height())), progressTint_);
}

}  // namespace platform::ui
