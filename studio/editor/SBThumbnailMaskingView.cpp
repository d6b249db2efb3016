/*
 * A black cover that takes no touches and shows itself only once it is given a positive width.
 */
#include "studio/editor/SBThumbnailMaskingView.h"

SBThumbnailMaskingView::SBThumbnailMaskingView(const QRectF& frame) : View(frame) {
  setBackgroundColor(Qt::black);
  setUserInteractionEnabled(false);
  setHidden(true);
}

void SBThumbnailMaskingView::setMaskingWidth(double width) {
  maskingWidth_ = width;
  setHidden(width <= 0);
}

// Uses the width held at the time of the call, so set the width first: a cell 50 wide with a
// masking width of 20 puts the cover at x 30.
void SBThumbnailMaskingView::placeInCell(const QSizeF& cellSize, double top) {
  if (maskingWidth_ <= 0) return;
  setFrame(QRectF(cellSize.width() - maskingWidth_, top, maskingWidth_, cellSize.height()));
}
