#pragma once

#include "studio/composition/SBAppVideoCompositor.h"

// Shows the project filter inside one cell of a full-frame video (the instruction's
// grid rectangle); the rest of the frame passes unfiltered.
class SBGridFilterCompositor : public SBAppVideoCompositor {
 protected:
  std::shared_ptr<platform::media::PixelBuffer> newRenderedPixelBufferForRequest(
      Request& request, platform::foundation::Error& error) override;
};
