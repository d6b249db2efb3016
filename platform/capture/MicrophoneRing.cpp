/*
 * Carries microphone cycles between two threads through a circular array. Each index is written by
 * one side only, and its release store pairs with the other side's acquire load, so a slot's
 * contents are visible before the index that hands it over.
 */
#include "platform/capture/MicrophoneRing.h"

#include <algorithm>
#include <cmath>

namespace platform::capture {

MicrophoneRing::MicrophoneRing(int channels, int maxFrames, int slotCount)
    : channels_(channels), maxFrames_(maxFrames), slots_(static_cast<std::size_t>(slotCount)) {
  for (Cycle& slot : slots_) slot.samples.resize(static_cast<std::size_t>(channels) * maxFrames);
}

bool MicrophoneRing::push(const float* const* input, int frames, double hostTime) {
  const std::size_t tail = tail_.load(std::memory_order_relaxed);
  const std::size_t next = (tail + 1) % slots_.size();
  // Equal indices mean empty, so one slot stays unused: 512 slots hold 511 cycles.
  if (next == head_.load(std::memory_order_acquire)) return false;
  Cycle& slot = slots_[tail];
  slot.hostTime = hostTime;
  // Frames past the slot's capacity are cut off; growing it would allocate on the audio thread.
  slot.frames = std::min(frames, maxFrames_);
  for (int frame = 0; frame < slot.frames; ++frame) {
    for (int channel = 0; channel < channels_; ++channel) {
      // After scaling, 1.0 becomes 32767, -1.0 becomes -32767 and 0.5 becomes 16384, rounded from
      // 16383.5.
      const float sample = std::clamp(input[channel][frame], -1.0f, 1.0f);
      slot.samples[static_cast<std::size_t>(frame) * channels_ + channel] =
          static_cast<int16_t>(std::lrint(sample * 32767.0f));
    }
  }
  tail_.store(next, std::memory_order_release);
  return true;
}

const MicrophoneRing::Cycle* MicrophoneRing::front() const {
  const std::size_t head = head_.load(std::memory_order_relaxed);
  if (head == tail_.load(std::memory_order_acquire)) return nullptr;
  return &slots_[head];
}

void MicrophoneRing::pop() {
  const std::size_t head = head_.load(std::memory_order_relaxed);
  if (head == tail_.load(std::memory_order_acquire)) return;
  head_.store((head + 1) % slots_.size(), std::memory_order_release);
}

}  // namespace platform::capture
