#pragma once

#include "studio/preview/SBThumbnailCell.h"

namespace previewtest {

// A trimmer cell showing one whole second, keeping what it is given.
struct ThumbnailCell : SBThumbnailCell {
  explicit ThumbnailCell(unsigned shownSecond) : second(shownSecond) {}
  unsigned currentTime() const override { return second; }
  void setThumbTopImage(const platform::image::Image& image) override { top = image; }
  void setThumbBottomImage(const platform::image::Image& image) override { bottom = image; }

  unsigned second;
  platform::image::Image top;
  platform::image::Image bottom;
};

}  // namespace previewtest
