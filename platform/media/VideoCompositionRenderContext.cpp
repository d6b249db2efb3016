/*
 * Makes a render context only once its buffer pool exists, so newPixelBuffer() has no null pool to
 * meet.
 */
#include "platform/media/VideoCompositionRenderContext.h"

namespace platform::media {

std::shared_ptr<VideoCompositionRenderContext> VideoCompositionRenderContext::create(
    std::shared_ptr<const VideoComposition> composition, PixelFormat outputFormat) {
  if (!composition) return nullptr;
  auto pool = PixelBufferPool::create(composition->renderSize, outputFormat);
  if (!pool) return nullptr;
  // The constructor is private, so std::make_shared could not call it.
  return std::shared_ptr<VideoCompositionRenderContext>(
      new VideoCompositionRenderContext(std::move(composition), std::move(pool)));
}

}  // namespace platform::media
