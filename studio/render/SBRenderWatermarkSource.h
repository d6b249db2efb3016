#pragma once

#include "platform/image/LazyImage.h"

// What the video renders need of the project video view's watermark layer; the
// view hands its layer in when it has one. Called on the main thread.
class SBRenderWatermarkSource {
 public:
  virtual ~SBRenderWatermarkSource() = default;
  // Whether the watermark shows text or an image at all.
  virtual bool hasCustomizedWatermark() const = 0;
  // The watermark drawn at `scale`, placed at its frame in the view's coordinates:
  // origin at the top left, y growing downwards, in the project's pixels.
  virtual platform::image::LazyImage textImage(double scale) const = 0;
};
