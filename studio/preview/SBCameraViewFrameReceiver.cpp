/*
 * Passes composed preview frames on to the camera view with their time and flags unchanged.
 * Locking the weak reference keeps the view alive during the call; once it is gone, frames are
 * dropped.
 */
#include "studio/preview/SBCameraViewFrameReceiver.h"

#include "studio/recording/SBCameraView.h"

void SBCameraViewFrameReceiver::addVideoPreviewPixelBuffer(std::shared_ptr<platform::media::PixelBuffer> frame,
                                                           const platform::media::MediaTime& presentationTime,
                                                           bool firstRecording, bool lastFrame) {
  if (const auto camera = camera_.lock())
    camera->addVideoPreviewPixelBuffer(std::move(frame), presentationTime, firstRecording, lastFrame);
}
