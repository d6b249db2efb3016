/*
 * Keeps volume and pan in atomics for the skip test and writes each change to a mixer unit.
 */
#include "studio/audio/SBAudioUnitTapStereoMixer.h"

#include "platform/audio/MultichannelMixerUnit.h"

using platform::audio::MultichannelMixerUnit;

SBAudioUnitTapStereoMixer::SBAudioUnitTapStereoMixer()
    : SBAudioUnitTapFilter(std::make_unique<MultichannelMixerUnit>()) {
  // Matches volume_, which also starts at 0, so the stage is silent until setVolume is called.
  setParameterValue(0, MultichannelMixerUnit::Volume);
}

void SBAudioUnitTapStereoMixer::setVolume(double volume) {
  volume_ = volume;
  setParameterValue(volume, MultichannelMixerUnit::Volume);
}

void SBAudioUnitTapStereoMixer::setPan(double pan) {
  pan_ = pan;
  setParameterValue(pan, MultichannelMixerUnit::Pan);
}
