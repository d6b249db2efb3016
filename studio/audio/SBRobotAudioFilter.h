#pragma once

#include "platform/media/AudioFormat.h"
#include "studio/audio/SBAudioFilter.h"

#include <atomic>
#include <memory>

// The robot voice: a ring modulator that multiplies the audio by a sine. The
// phase step is fixed when the filter is made (200 cycles a second at the
// format's rate); `frequency` only switches the effect on (above 0) or off. The
// fields may be set from any thread; the render thread reads them and moves the phase.
class SBRobotAudioFilter : public SBAudioFilter {
 public:
  static std::shared_ptr<SBRobotAudioFilter> create(const platform::media::PcmFormat& description);
  // Use `create`: the wrapped unit must know the filter.
  SBRobotAudioFilter(std::shared_ptr<platform::audio::AudioFilter> audioFilter, float samplesPerCycle);

  bool bypassed() const { return bypassed_.load(std::memory_order_relaxed); }
  void setBypassed(bool bypassed) { bypassed_.store(bypassed, std::memory_order_relaxed); }
  double frequency() const { return frequency_.load(std::memory_order_relaxed); }  // Hz
  void setFrequency(double frequency) { frequency_.store(frequency, std::memory_order_relaxed); }
  double phase() const { return phase_.load(std::memory_order_relaxed); }  // cycles, -1 to 1
  void setPhase(double phase) { phase_.store(phase, std::memory_order_relaxed); }

  // Render thread: modulates `frames` frames of each planar channel in place.
  void process(float* const* channels, int channelCount, int frames);

 private:
  const float samplesPerCycle_;
  std::atomic<bool> bypassed_ = false;
  std::atomic<double> frequency_ = 200;
  std::atomic<double> phase_ = 0;
};
