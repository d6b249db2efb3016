#pragma once

#include "platform/audio/AudioUnit.h"

#include <functional>

namespace platform::audio {

// A unit whose processing is a function: it receives each block of the unit's
// input in place and changes it there. The function runs on the render thread,
// so it must neither lock nor allocate. Never neutral: only the function knows.
class BlockAudioUnit : public AudioUnit {
 public:
  using Block = std::function<void(float* const* channels, int channelCount, int frames)>;

  explicit BlockAudioUnit(Block block) : block_(std::move(block)) {}

  bool isNeutral() const override { return false; }

 protected:
  bool allocate() override { return true; }
  void clearState() override {}
  void process(float* const* channels, int frames) override { block_(channels, channelCount(), frames); }

 private:
  Block block_;
};

}  // namespace platform::audio
