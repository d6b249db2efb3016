#pragma once

#include "platform/media/MediaTime.h"

#include <vector>

namespace platform::media {

// A block of decoded audio as 32-bit float, one buffer per channel, stamped
// with the media time of its first frame: what taps process and mixes sum.
class SampleBuffer {
 public:
  SampleBuffer(int channelCount, int capacity, double sampleRate);

  int channelCount() const { return static_cast<int>(channels_.size()); }
  int capacity() const { return capacity_; }
  double sampleRate() const { return sampleRate_; }
  int frameCount() const { return frameCount_; }
  // Clamped to the capacity.
  void setFrameCount(int frames);

  float* const* channels() { return channels_.data(); }
  const float* channel(int index) const { return channels_[index]; }
  float* channel(int index) { return channels_[index]; }

  const MediaTime& presentationTime() const { return presentationTime_; }
  void setPresentationTime(const MediaTime& time) { presentationTime_ = time; }
  MediaTime duration() const;

  // Takes `frames` interleaved frames (the buffer's channel count each) and makes them its content.
  void deinterleave(const float* interleaved, int frames);
  void interleave(float* interleaved) const;
  void silence();
  void scale(float gain);
  // Adds the other buffer's frames into this one's, channel by channel; frames
  // past this buffer's own count start as silence.
  void mixIn(const SampleBuffer& other);

 private:
  int capacity_;
  double sampleRate_;
  int frameCount_ = 0;
  MediaTime presentationTime_ = MediaTime::zero();
  std::vector<float> storage_;
  std::vector<float*> channels_;
};

}  // namespace platform::media