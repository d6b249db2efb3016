/*
 * Hands the release of the camera and both handlers to the rendering queue; the block's own
 * reference keeps the instruction alive until then.
 */
#include "studio/preview/SBVideoPreviewCompositionInstruction.h"

#include "studio/composition/SBAppVideoCompositor.h"
#include "studio/preview/SBVideoPreviewFrameReceiver.h"

void SBVideoPreviewCompositionInstruction::teardown() {
  SBAppVideoCompositor::renderingQueue()->async([self = shared_from_this()] {
    self->recordedImageBlk_ = nullptr;
    self->renderedFrameBlk_ = nullptr;
    self->camera_.reset();
  });
}
