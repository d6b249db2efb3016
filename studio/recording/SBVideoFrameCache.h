#pragma once

#include "platform/media/MediaTime.h"
#include "studio/recording/SBVideoFramePixelBuffer.h"

#include <QString>

#include <deque>
#include <memory>

// The preview frames waiting to be composited with the camera frames of a take,
// oldest first. A lookup hands out the first frame at or after the wanted time and
// forgets every older one, so the cache holds only frames still to come. Used
// only on the video capture queue.
class SBVideoFrameCache {
 public:
  static inline const QString farFrameEvent = QStringLiteral("SBVideoFrameCache");
  static inline const QString requestedTimeKey = QStringLiteral("requestedTime");
  static inline const QString bufferTimeKey = QStringLiteral("bufferTime");

  // The preview has delivered the last frame of the recorded span.
  bool isLastRecordedFrame() const { return isLastRecordedFrame_; }
  void setIsLastRecordedFrame(bool last) { isLastRecordedFrame_ = last; }

  // Frames must come in ascending time; null is ignored.
  void cacheVideoFrame(std::shared_ptr<const SBVideoFramePixelBuffer> frame);
  // The first frame at or after `time`, which stays cached; when every cached frame
  // is older, the newest of them; when none is cached, the frame last handed out, or null.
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
