#pragma once

#include "studio/composition/QXVideoCompositorFilter.h"
#include "studio/composition/SBAppVideoCompositor.h"

// The compositor of the final renders and of the filtered preview: fits each frame
// into the output (white margins in file renders), lays the overlay, applies the
// instruction's filter with the project's colour tint, and lays the watermark last.
// While the instruction's hold flag is set it composes its last source picture again.
class SBAppCubriloCompositor : public SBAppVideoCompositor {
 public:
  platform::media::PixelBufferAttributes sourcePixelBufferAttributes() const override;
  // Fitted to the render size: the picture is only ever shown whole.
  platform::media::SourceFrameSize sourceFrameSize(const platform::media::VideoCompositionInstruction& instruction,
                                                   int trackID, QSize storedSize, QSize renderSize) const override;

 protected:
  std::shared_ptr<platform::media::PixelBuffer> newRenderedPixelBufferForRequest(
      Request& request, platform::foundation::Error& error) override;

 private:
  // Rendering queue only.
  QXVideoCompositorFilter filter_;
  platform::image::LazyImage lastVideoFrame_;
};
