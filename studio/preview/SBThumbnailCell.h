#pragma once

#include "platform/image/Image.h"

// What a thumbnail request needs of a cell of a trimmer strip: the whole second
// it shows now (cells are reused, so this changes) and its two pictures. The
// cell belongs to the strip; requests hold it weakly. Main thread.
class SBThumbnailCell {
 public:
  virtual ~SBThumbnailCell() = default;
  virtual unsigned currentTime() const = 0;
  virtual void setThumbTopImage(const platform::image::Image& image) = 0;
  // Only strips that show the take over the project's grid have a bottom picture.
  virtual void setThumbBottomImage(const platform::image::Image& image) { (void)image; }
};
