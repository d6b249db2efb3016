#pragma once

#include "studio/composition/SBAppVideoCompositor.h"

class SBGridMergeCompositionInstruction;

// Merges a take into the project's composite grid video: the back track first,
// then the take in its cell. Rectangular cells are copied plane by plane in 4:2:0
// with no colour conversion; shaped cells are blended through the cell's mask.
// Without a take it blackens the cell from the end of the trim range on.
// Sources and output are bi-planar 4:2:0.
class SBGridMergeCompositor : public SBAppVideoCompositor {
 public:
  platform::media::PixelBufferAttributes sourcePixelBufferAttributes() const override;
  platform::media::PixelBufferAttributes requiredPixelBufferAttributesForRenderContext() const override;
  // A camera take bound for a rectangular cell comes at the size its crop is drawn at,
  // seldom more than the cell; the other tracks come whole.
  platform::media::SourceFrameSize sourceFrameSize(const platform::media::VideoCompositionInstruction& instruction,
                                                   int trackID, QSize storedSize, QSize renderSize) const override;

 protected:
  std::shared_ptr<platform::media::PixelBuffer> newRenderedPixelBufferForRequest(
      Request& request, platform::foundation::Error& error) override;

 private:
  std::shared_ptr<platform::media::PixelBuffer> renderRectangle(Request& request,
                                                                SBGridMergeCompositionInstruction& instruction);
  std::shared_ptr<platform::media::PixelBuffer> renderShape(Request& request,
                                                            SBGridMergeCompositionInstruction& instruction);
  void drawTake(platform::media::PixelBuffer& take, SBGridMergeCompositionInstruction& instruction, QSize size,
                bool clear);
};
