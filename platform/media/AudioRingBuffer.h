#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

namespace platform::media {

// Interleaved float frames passed from one producer thread to one consumer
// thread without locks. Capacity is fixed at creation; `clear` only while
// neither side runs.
class AudioRingBuffer {
 public:
  AudioRingBuffer(int channelCount, int capacityFrames)
      : channels_(channelCount), capacity_(capacityFrames), samples_(std::size_t(channelCount) * capacityFrames) {}

  int channelCount() const { return channels_; }
  int capacity() const { return capacity_; }
  int availableToRead() const {
    return static_cast<int>(writeIndex_.load(std::memory_order_acquire) - readIndex_.load(std::memory_order_acquire));
  }
  int availableToWrite() const { return capacity_ - availableToRead(); }

  // Producer: copies up to `frames` frames; answers how many fitted.
  int write(const float* interleaved, int frames) {
    const long long write = writeIndex_.load(std::memory_order_relaxed);
    const int count =
        std::min(frames, capacity_ - static_cast<int>(write - readIndex_.load(std::memory_order_acquire)));
    for (int i = 0; i < count; ++i) {
      const std::size_t slot = std::size_t((write + i) % capacity_) * channels_;
      std::copy_n(interleaved + std::size_t(i) * channels_, channels_, samples_.data() + slot);
    }
    writeIndex_.store(write + count, std::memory_order_release);
    return count;
  }

  // Consumer: adds up to `frames` frames, times `gain`, into planar `channels`
  // starting at `offset`; answers how many it took.
  int readAdding(float* const* channels, int offset, int frames, float gain) {
    const long long read = readIndex_.load(std::memory_order_relaxed);
    const int count = std::min(frames, static_cast<int>(writeIndex_.load(std::memory_order_acquire) - read));
    for (int i = 0; i < count; ++i) {
      const float* frame = samples_.data() + std::size_t((read + i) % capacity_) * channels_;
      for (int c = 0; c < channels_; ++c) channels[c][offset + i] += frame[c] * gain;
    }
    readIndex_.store(read + count, std::memory_order_release);
    return count;
  }

  // Consumer: drops up to `frames` frames; answers how many.
  int skip(int frames) {
    const long long read = readIndex_.load(std::memory_order_relaxed);
    const int count = std::min(frames, static_cast<int>(writeIndex_.load(std::memory_order_acquire) - read));
    readIndex_.store(read + count, std::memory_order_release);
    return count;
  }

  void clear() {
    readIndex_.store(0);
    writeIndex_.store(0);
  }

 private:
  int channels_;
  int capacity_;
  std::vector<float> samples_;
  std::atomic<long long> readIndex_ = 0;
  std::atomic<long long> writeIndex_ = 0;
};

}  // namespace platform::media
