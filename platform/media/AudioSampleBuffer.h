#pragma once

#include "platform/media/AudioFormat.h"
#include "platform/media/MediaTime.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::media {

// A block of linear PCM as a capture device delivers it, in the stream's own
// format (one interleaved buffer, or one buffer per channel), stamped with the
// presentation time of its first frame on the clock that captured it.
class AudioSampleBuffer {
 public:
  // Zero-filled.
  AudioSampleBuffer(const PcmFormat& format, int frameCount, const MediaTime& presentationTime);

  const PcmFormat& format() const { return format_; }
  int frameCount() const { return frameCount_; }
  const MediaTime& presentationTime() const { return presentationTime_; }
  // frameCount / sample rate.
  MediaTime duration() const;

  // 1 when interleaved, else the channel count.
  int bufferCount() const;
  int bytesPerBuffer() const;
  uint8_t* buffer(int index) { return storage_.data() + static_cast<size_t>(index) * bytesPerBuffer(); }
  const uint8_t* buffer(int index) const { return storage_.data() + static_cast<size_t>(index) * bytesPerBuffer(); }

  // Sample `frame` of `channel` as a float of full scale 1.0, whatever the format.
  float sampleAt(int channel, int frame) const;

 private:
  PcmFormat format_;
  int frameCount_;
  MediaTime presentationTime_;
  std::vector<uint8_t> storage_;
};

// Bytes of one sample of the format.
int bytesPerSample(SampleFormat format);

}  // namespace platform::media
