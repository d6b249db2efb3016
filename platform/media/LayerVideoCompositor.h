#pragma once

#include "platform/media/VideoCompositing.h"

namespace platform::media {

// The compositor of video compositions that name none of their own: it draws
// the frames of a LayerVideoCompositionInstruction's layers through their
// transforms over black, the first layer on top, and composes synchronously on
// the caller's thread. Other instructions fail their requests.
class LayerVideoCompositor final : public VideoCompositing {
 public:
  PixelBufferAttributes sourcePixelBufferAttributes() const override { return {PixelFormat::BGRA32}; }
  PixelBufferAttributes requiredPixelBufferAttributesForRenderContext() const override { return {PixelFormat::BGRA32}; }
  void renderContextChanged(std::shared_ptr<VideoCompositionRenderContext>) override {}
  void startVideoCompositionRequest(std::shared_ptr<AsynchronousVideoCompositionRequest> request) override;
};

}  // namespace platform::media
