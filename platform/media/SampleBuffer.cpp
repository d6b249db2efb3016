/*
 * Keeps planar float audio in one block, channel after channel, with `channels_` pointing at where
 * each begins. `capacity_` is the room per channel and `frameCount_`, held between 0 and that, is
 * the part in use; conversions and gain touch just this part, while `silence` clears the whole
 * block.
 */
#include "platform/media/SampleBuffer.h"

#include <algorithm>
#include <cmath>

namespace platform::media {

SampleBuffer::SampleBuffer(int channelCount, int capacity, double sampleRate)
    : capacity_(capacity), sampleRate_(sampleRate), storage_(static_cast<size_t>(channelCount) * capacity) {
  for (int c = 0; c < channelCount; ++c) channels_.push_back(storage_.data() + static_cast<size_t>(c) * capacity);
}

void SampleBuffer::setFrameCount(int frames) { frameCount_ = std::clamp(frames, 0, capacity_); }

MediaTime SampleBuffer::duration() const {
  return MediaTime(frameCount_, static_cast<int32_t>(std::lround(sampleRate_)));
}

void SampleBuffer::deinterleave(const float* interleaved, int frames) {
  // Clamped first, so frames beyond the capacity are dropped instead of running into the next
  // channel.
  setFrameCount(frames);
  const int channels = channelCount();
  for (int c = 0; c < channels; ++c) {
    float* out = channels_[c];
    for (int i = 0; i < frameCount_; ++i) out[i] = interleaved[i * channels + c];
  }
}

void SampleBuffer::interleave(float* interleaved) const {
  const int channels = channelCount();
  for (int c = 0; c < channels; ++c) {
    const float* in = channels_[c];
    for (int i = 0; i < frameCount_; ++i) interleaved[i * channels + c] = in[i];
  }
}

void SampleBuffer::silence() { std::fill(storage_.begin(), storage_.end(), 0.0f); }

void SampleBuffer::scale(float gain) {
  for (float* channel : channels_)
    std::transform(channel, channel + frameCount_, channel, [gain](float s) { return s * gain; });
}

void SampleBuffer::mixIn(const SampleBuffer& other) {
  const int frames = std::min(other.frameCount_, capacity_);
  // Samples past the current count may be left over from earlier use, so they are zeroed before
  // the addition: with 100 frames here and 256 in `other`, 100 to 255 are cleared and the count
  // becomes 256.
  for (float* channel : channels_) std::fill(channel + std::min(frameCount_, frames), channel + frames, 0.0f);
  for (int c = 0; c < std::min(channelCount(), other.channelCount()); ++c) {
    std::transform(channels_[c], channels_[c] + frames, other.channels_[c], channels_[c], std::plus<>());
  }
  frameCount_ = std::max(frameCount_, frames);
}

}  // namespace platform::media
