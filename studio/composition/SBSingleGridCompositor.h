#pragma once

#include "studio/composition/SBAppVideoCompositor.h"

// Places one take by itself in its cell, for the export of a guide video: over the
// instruction's background image, or over a cleared (transparent) frame without one.
class SBSingleGridCompositor : public SBAppVideoCompositor {
 protected:
  std::shared_ptr<platform::media::PixelBuffer> newRenderedPixelBufferForRequest(
      Request& request, platform::foundation::Error& error) override;
};
