#pragma once

#include "platform/media/MediaTime.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/VideoFormatDescription.h"

#include <memory>

// What the preview compositor hands the camera view while a take is recorded: the
// format of the preview frames once, then every full-size frame with its time on
// the preview timeline. Both calls come on the compositors' rendering queue and
// must return before the frame is shown; the receiver may keep the frame.
class SBVideoPreviewFrameReceiver {
 public:
  virtual ~SBVideoPreviewFrameReceiver() = default;

  virtual void setRecordedFormat(const platform::media::VideoFormatDescription& format) = 0;
  // `lastFrame`: the frame is within 1/120 s of the end of the preview.
  virtual void addVideoPreviewPixelBuffer(std::shared_ptr<platform::media::PixelBuffer> frame,
                                          const platform::media::MediaTime& presentationTime, bool firstRecording,
                                          bool lastFrame) = 0;
};
