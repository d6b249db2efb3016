/*
 * Stores PCM of either arrangement in one block of bytes: interleaved audio as a single buffer,
 * planar audio as equal buffers laid end to end. For 480 stereo Int16 frames that is 1920 bytes,
 * or two planes of 960, and sampleAt finds its sample through the same split.
 */
#include "platform/media/AudioSampleBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::media {

int bytesPerSample(SampleFormat format) {
  switch (format) {
    case SampleFormat::Int16:
      return 2;
    case SampleFormat::Float32:
      return 4;
    case SampleFormat::Float64:
      return 8;
  }
  return 0;
}

AudioSampleBuffer::AudioSampleBuffer(const PcmFormat& format, int frameCount, const MediaTime& presentationTime)
    : format_(format),
      frameCount_(frameCount),
      presentationTime_(presentationTime),
      storage_(static_cast<size_t>(frameCount) * format.channelCount * bytesPerSample(format.sampleFormat)) {}

MediaTime AudioSampleBuffer::duration() const {
  return MediaTime(frameCount_, static_cast<int32_t>(std::lround(format_.sampleRate)));
}

int AudioSampleBuffer::bufferCount() const { return format_.interleaved ? 1 : format_.channelCount; }

int AudioSampleBuffer::bytesPerBuffer() const { return static_cast<int>(storage_.size() / std::max(bufferCount(), 1)); }

float AudioSampleBuffer::sampleAt(int channel, int frame) const {
  // Interleaved stereo puts frame 3 of channel 1 at index 7, byte 14 for Int16; planar audio uses
  // the frame number within the channel's own buffer.
  const int index = format_.interleaved ? frame * format_.channelCount + channel : frame;
  const uint8_t* data = buffer(format_.interleaved ? 0 : channel);
  switch (format_.sampleFormat) {
    case SampleFormat::Int16: {
      int16_t value;
      // The storage is plain bytes, so copying avoids reading it through a pointer of another
      // type.
      std::memcpy(&value, data + index * 2, 2);
      return value / 32768.0f;
    }
    case SampleFormat::Float32: {
      float value;
      std::memcpy(&value, data + index * 4, 4);
      return value;
    }
    case SampleFormat::Float64: {
      double value;
      std::memcpy(&value, data + index * 8, 8);
      return static_cast<float>(value);
    }
  }
  return 0;
}

}  // namespace platform::media
