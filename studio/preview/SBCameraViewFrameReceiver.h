#pragma once

#include "studio/preview/SBVideoPreviewFrameReceiver.h"

#include <memory>

class SBCameraView;

// Hands the record preview's composed frames to the camera view, whose faster
// record path composes the camera picture over them. Holds the camera view
// weakly; called on the compositors' rendering queue.
class SBCameraViewFrameReceiver final : public SBVideoPreviewFrameReceiver {
 public:
  explicit SBCameraViewFrameReceiver(const std::shared_ptr<SBCameraView>& camera) : camera_(camera) {}

  // The camera view's writers are set up from the capture settings and the project's size, so they need no format hint.
  void setRecordedFormat(const platform::media::VideoFormatDescription&) override {}
  void addVideoPreviewPixelBuffer(std::shared_ptr<platform::media::PixelBuffer> frame,
                                  const platform::media::MediaTime& presentationTime, bool firstRecording,
                                  bool lastFrame) override;

 private:
  const std::weak_ptr<SBCameraView> camera_;
};
