#pragma once

#include "platform/media/PixelBufferPool.h"
#include "platform/media/VideoComposition.h"

#include <memory>

namespace platform::media {

// Where a compositor's output goes: buffers of the composition's render size in
// the compositor's output format, from a pool shared by every request of one
// reader or player. Thread-safe; lives as long as anyone holds it.
class VideoCompositionRenderContext {
 public:
  // Null when the render size is not a valid buffer size.
  static std::shared_ptr<VideoCompositionRenderContext> create(std::shared_ptr<const VideoComposition> composition,
                                                               PixelFormat outputFormat);

  QSize size() const { return pool_->size(); }
  PixelFormat pixelFormat() const { return pool_->pixelFormat(); }
  const VideoComposition& videoComposition() const { return *composition_; }
  const std::shared_ptr<PixelBufferPool>& pixelBufferPool() const { return pool_; }

  // An output buffer; its pixels are whatever its last user left (see
  // PixelBufferPool). Null when memory runs out.
  std::shared_ptr<PixelBuffer> newPixelBuffer() { return pool_->createPixelBuffer(); }

 private:
  VideoCompositionRenderContext(std::shared_ptr<const VideoComposition> composition,
                                std::shared_ptr<PixelBufferPool> pool)
      : composition_(std::move(composition)), pool_(std::move(pool)) {}

  std::shared_ptr<const VideoComposition> composition_;
  std::shared_ptr<PixelBufferPool> pool_;
};

}  // namespace platform::media
