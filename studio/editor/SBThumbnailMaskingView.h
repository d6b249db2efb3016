#pragma once

#include "platform/ui/views/View.h"

// The black cover over the part of a strip's last cell that lies past the end of
// its media. Hidden while its width is 0.
class SBThumbnailMaskingView : public platform::ui::View {
 public:
  explicit SBThumbnailMaskingView(const QRectF& frame);

  double maskingWidth() const { return maskingWidth_; }
  void setMaskingWidth(double width);
  // Covers the trailing `maskingWidth` points of a cell of `cellSize`, from `top` down.
  void placeInCell(const QSizeF& cellSize, double top);

 private:
  double maskingWidth_ = 0;
};
