#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace platform::capture {

// Microphone cycles on their way from the audio thread to the capture thread: a
// fixed ring of slots allocated up front, one writer and one reader, no locks. A
// full ring drops the newest cycle.
class MicrophoneRing {
 public:
  struct Cycle {
    double hostTime = 0;  // host clock at the cycle's first frame, seconds
    int frames = 0;
    std::vector<int16_t> samples;  // interleaved
  };

  MicrophoneRing(int channels, int maxFrames, int slotCount = 512);

  int channels() const { return channels_; }
  // Audio thread: the cycle's planar floats as 16-bit interleaved. False when full.
  bool push(const float* const* input, int frames, double hostTime);
  // Reader: the oldest cycle, or null when none waits. Valid until `pop`.
  const Cycle* front() const;
  void pop();
  bool empty() const { return front() == nullptr; }

 private:
  const int channels_;
  const int maxFrames_;
  std::vector<Cycle> slots_;
  std::atomic<std::size_t> head_ = 0;  // next slot to read
  std::atomic<std::size_t> tail_ = 0;  // next slot to write
};

}  // namespace platform::capture
