#pragma once

#include "studio/composition/SBAppVideoCompositor.h"

#include <memory>

// The compositor of the record preview. Every frame of the project video is shown
// at the render size: a frame at least that large passes through uncopied, a
// smaller one is scaled up into a buffer of the render context. Each shown frame
// goes to the instruction's camera view with its time, after the format of the
// first one. Source frames and output are bi-planar 4:2:0, video range.
class SBVideoPreviewCompositor : public SBAppVideoCompositor {
 public:
  platform::media::PixelBufferAttributes sourcePixelBufferAttributes() const override;
  platform::media::PixelBufferAttributes requiredPixelBufferAttributesForRenderContext() const override;

  // Whether the request's time lies within 1/120 s of the instruction's end.
  static bool isLastRecordedFrame(const Request& request);

 protected:
  std::shared_ptr<platform::media::PixelBuffer> newRenderedPixelBufferForRequest(
      Request& request, platform::foundation::Error& error) override;
  // Whether shown frames go on to the camera view; its format goes there either way.
  virtual bool handsFramesToCamera() const { return true; }

 private:
  // The first shown frame, which fixed the camera view's format; rendering queue only.
  std::shared_ptr<platform::media::PixelBuffer> firstFrameBufferRef_;
};
