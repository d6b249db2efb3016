#pragma once

#include "platform/audio/AudioFilter.h"

// The echo of a clip in the live clip mixer: a 250 ms delay mixed in at 25 %,
// whose repeats die away by the decay; bypassed while the decay is 0.
class SBEchoAudioFilter : public platform::audio::AudioFilter {
 public:
  SBEchoAudioFilter();

  // Milliseconds, as the delay unit takes it.
  void setDecay(double decay);
};
