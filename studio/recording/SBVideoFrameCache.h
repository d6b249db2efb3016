#pragma once

#include "platform/media/MediaTime.h"
#include "studio/recording/SBVideoFramePixelBuffer.h"

#include <QString>

#include <deque>
#include <memory>

// The preview frames waiting to be composited with the camera frames of a take,
// oldest first. A lookup hands out the frame on screen at the wanted time, the newest
// at or before it, and forgets every older one, so the cache holds only that frame and
// the ones still to come. Used only on the video capture queue.
class SBVideoFrameCache {
 public:
  static inline const QString farFrameEvent = QStringLiteral("SBVideoFrameCache");
  static inline const QString requestedTimeKey = QStringLiteral("requestedTime");
  static inline const QString bufferTimeKey = QStringLiteral("bufferTime");
  // Times this close are one moment: a camera frame's, counted in nanoseconds from the
  // take's start, may fall a rounding short of the preview frame's on the same instant.
  static constexpr double sameMoment = 0.001;

  // The preview has delivered the last frame of the recorded span.
  bool isLastRecordedFrame() const { return isLastRecordedFrame_; }
  void setIsLastRecordedFrame(bool last) { isLastRecordedFrame_ = last; }

  // Frames must come in ascending time; null is ignored.
  void cacheVideoFrame(std::shared_ptr<const SBVideoFramePixelBuffer> frame);
  // The newest frame at or before `time` (a frame's time within `sameMoment` of it
  // counts as at it), which stays cached; when every cached frame is newer, the frame
  // last handed out, or without one the oldest cached; null when none ever was.
  std::shared_ptr<const SBVideoFramePixelBuffer> videoFrameAtTime(const platform::media::MediaTime& time);
  // Forgets every frame and the last one handed out.
  void reset();

  bool empty() const { return frames_.empty(); }
  std::size_t entryCount() const { return frames_.size(); }
  const std::shared_ptr<const SBVideoFramePixelBuffer>& lastPixelBuffer() const { return lastPixelBuffer_; }

 private:
  bool isLastRecordedFrame_ = false;
  std::deque<std::shared_ptr<const SBVideoFramePixelBuffer>> frames_;
  std::shared_ptr<const SBVideoFramePixelBuffer> lastPixelBuffer_;
};
