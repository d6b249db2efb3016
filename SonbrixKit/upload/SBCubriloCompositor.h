#pragma once

#include "SonbrixKit/upload/SBVideoCompositor.h"

#include <QColor>

#include <optional>

// Draws each source frame, turned by its instruction's transform, into a square
// output: a picture of another shape is fitted in the middle on white. With the
// mark on, one pixel of the mark colour sits at the frame's origin.
class SBCubriloCompositor final : public SBVideoCompositor {
 public:
  // Process-wide: on draws a fresh colour for the mark, off removes it.
  static void setVineExport(bool on);
  static std::optional<QColor> markColor();

 protected:
  std::shared_ptr<platform::media::PixelBuffer> newRenderedPixelBufferForRequest(
      Request& request, platform::foundation::Error& error) override;
};
