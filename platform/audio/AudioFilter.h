#pragma once

#include "platform/audio/AudioUnit.h"

#include <atomic>
#include <memory>

namespace platform::audio {

// One effect stage of a live audio controller: an audio unit with a bypass
// flag. A bypassed or neutral unit passes the audio on unchanged and costs
// nothing. The flag and the unit's parameters may be set from any thread; the
// controller prepares the unit when the filter is first added and renders it on
// its render thread.
class AudioFilter {
 public:
  explicit AudioFilter(std::shared_ptr<AudioUnit> unit);
  virtual ~AudioFilter() = default;
  AudioFilter(const AudioFilter&) = delete;
  AudioFilter& operator=(const AudioFilter&) = delete;

  AudioUnit& audioUnit() const { return *unit_; }
  bool bypassed() const { return bypassed_.load(std::memory_order_relaxed); }
  void setBypassed(bool bypassed) { bypassed_.store(bypassed, std::memory_order_relaxed); }

  // Render thread only.
  void render(float* const* channels, int frames);

 private:
  std::shared_ptr<AudioUnit> unit_;
  std::atomic<bool> bypassed_ = false;
};

}  // namespace platform::audio
