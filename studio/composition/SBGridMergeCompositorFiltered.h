#pragma once

#include "studio/composition/SBAppVideoCompositor.h"

// The merge of a take into the composite grid video for a project with a filter:
// the take is filtered while it is placed. Works on whole pictures; BGRA in and out.
class SBGridMergeCompositorFiltered : public SBAppVideoCompositor {
 protected:
  std::shared_ptr<platform::media::PixelBuffer> newRenderedPixelBufferForRequest(
      Request& request, platform::foundation::Error& error) override;
};
