#pragma once

#include "platform/media/VideoCompositing.h"

#include <mutex>

struct SwsContext;

namespace platform::media {

// The compositor of a composition that shows one upright track whole: each
// source frame is scaled (bicubic, as the movie writer scales) over the whole
// output, and both stay 4:2:0, so a render that only resizes the picture never
// converts it to RGB and back. The first of the instruction's tracks is shown;
// where it has no frame the output is black. Turned pictures need a compositor
// that draws, such as LayerVideoCompositor.
class ScalingVideoCompositor final : public VideoCompositing {
 public:
  ScalingVideoCompositor() = default;
  ~ScalingVideoCompositor() override;
  ScalingVideoCompositor(const ScalingVideoCompositor&) = delete;
  ScalingVideoCompositor& operator=(const ScalingVideoCompositor&) = delete;

  PixelBufferAttributes sourcePixelBufferAttributes() const override {
    return {PixelFormat::YCbCr420BiPlanarVideoRange};
  }
  // A video-range picture of the output's shape arrives at the render size, decoded and
  // scaled bicubically in one pass, as this compositor would scale it: its full-size
  // copy is never made.
  SourceFrameSize sourceFrameSize(const VideoCompositionInstruction& instruction, int trackID, QSize storedSize,
                                  QSize renderSize) const override;
  PixelBufferAttributes requiredPixelBufferAttributesForRenderContext() const override {
    return {PixelFormat::YCbCr420BiPlanarVideoRange};
  }
  void renderContextChanged(std::shared_ptr<VideoCompositionRenderContext>) override {}
  void startVideoCompositionRequest(std::shared_ptr<AsynchronousVideoCompositionRequest> request) override;

 private:
  bool scale(PixelBuffer& source, PixelBuffer& output);

  std::mutex scalerMutex_;
  SwsContext* scaler_ = nullptr;
};

}  // namespace platform::media
