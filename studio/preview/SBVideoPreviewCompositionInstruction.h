#pragma once

#include "platform/image/LazyImage.h"
#include "platform/media/MediaTime.h"
#include "platform/media/PixelBuffer.h"
#include "studio/composition/SBVideoCompositionInstruction.h"

#include <functional>
#include <memory>

class SBVideoPreviewFrameReceiver;

// The instruction of the record preview: the project video on a timeline with a
// still lead, and the camera view its frames go to. Set up on the main thread
// before the composition plays; afterwards the camera and the handlers are read
// and cleared on the compositors' rendering queue only.
class SBVideoPreviewCompositionInstruction final
    : public SBVideoCompositionInstruction,
      public std::enable_shared_from_this<SBVideoPreviewCompositionInstruction> {
 public:
  // A frame and its time on the preview timeline. Kept for the camera screen;
  // no compositor calls them.
  using FrameHandler =
      std::function<void(std::shared_ptr<platform::media::PixelBuffer>, const platform::media::MediaTime&)>;

  // Black filler was appended because the project video is shorter than the project.
  bool extendDuration() const { return extendDuration_; }
  void setExtendDuration(bool extend) { extendDuration_ = extend; }
  const FrameHandler& renderedFrameBlk() const { return renderedFrameBlk_; }
  void setRenderedFrameBlk(FrameHandler handler) { renderedFrameBlk_ = std::move(handler); }
  const FrameHandler& recordedImageBlk() const { return recordedImageBlk_; }
  void setRecordedImageBlk(FrameHandler handler) { recordedImageBlk_ = std::move(handler); }
  // The caller's first picture; null when none was given.
  const platform::image::LazyImage& firstFrame() const { return firstFrame_; }
  void setFirstFrame(const platform::image::LazyImage& image) { firstFrame_ = image; }
  // The camera view receiving the preview frames; null once torn down or without one.
  const std::shared_ptr<SBVideoPreviewFrameReceiver>& camera() const { return camera_; }
  void setCamera(std::shared_ptr<SBVideoPreviewFrameReceiver> camera) { camera_ = std::move(camera); }
  // The preview track's length plus 1/120 s.
  const platform::media::MediaTime& sourceFrameDuration() const { return sourceFrameDuration_; }
  void setSourceFrameDuration(const platform::media::MediaTime& duration) { sourceFrameDuration_ = duration; }

  // Drops the camera and both handlers behind the frames already queued for
  // composing, which still reach the camera. Any thread; the instruction must be shared.
  void teardown();

 private:
  bool extendDuration_ = false;
  FrameHandler renderedFrameBlk_;
  FrameHandler recordedImageBlk_;
  platform::image::LazyImage firstFrame_;
  std::shared_ptr<SBVideoPreviewFrameReceiver> camera_;
  platform::media::MediaTime sourceFrameDuration_ = platform::media::MediaTime::zero();
};
