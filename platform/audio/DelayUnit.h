#pragma once

#include "platform/audio/AudioUnit.h"

#include <vector>

namespace platform::audio {

// A feedback delay: every `DelayTime` the signal repeats, each repeat weaker by
// a factor set by `Decay` (0 ms: no repeats; 50 ms: each repeat at 0.8 of the
// one before), and the repeats are added to the dry signal at `DelayMix` percent.
class DelayUnit : public AudioUnit {
 public:
  enum Parameter : ParameterId { DelayTime = 0, Decay = 1, DelayMix = 2 };

  static constexpr double maximumDelayMilliseconds = 2000;

  DelayUnit();

  bool isNeutral() const override;

 protected:
  bool allocate() override;
  void release() override;
  void clearState() override;
  void parametersChanged() override;
  void process(float* const* channels, int frames) override;

 private:
  int delayTime_;
  int decay_;
  int mix_;
  float feedback_ = 0;
  float wetGain_ = 0;
  int delayFrames_ = 1;
  int capacity_ = 0;
  int writeIndex_ = 0;
  std::vector<std::vector<float>> lines_;
};

}  // namespace platform::audio