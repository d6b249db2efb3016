/*
 * Scales the samples of each channel in place by a gain made from the volume and, for stereo, the
 * pan.
 */
#include "platform/audio/MultichannelMixerUnit.h"

#include <algorithm>

namespace platform::audio {

MultichannelMixerUnit::MultichannelMixerUnit() {
  volume_ = declareParameter(Volume, 1, 0, 1);
  pan_ = declareParameter(Pan, 0, -1, 1);
}

bool MultichannelMixerUnit::isNeutral() const {
  return value(volume_) == 1.0f && (value(pan_) == 0.0f || channelCount() == 1);
}

void MultichannelMixerUnit::process(float* const* channels, int frames) {
  const float volume = value(volume_);
  const float pan = channelCount() == 2 ? value(pan_) : 0.0f;
  for (int c = 0; c < channelCount(); ++c) {
    // At pan 0.25 the left gets 0.75, while the right's 1.25 is capped at 1.
    float side = c == 0 ? 1.0f - pan : 1.0f + pan;
    float gain = volume * std::min(1.0f, side);
    if (gain == 1.0f) continue;
    float* samples = channels[c];
    for (int i = 0; i < frames; ++i) samples[i] *= gain;
  }
}

}  // namespace platform::audio
