/*
 * Runs a delay unit whose time and mix are fixed at construction, leaving the decay as the one
 * setting that changes.
 */
#include "studio/audio/SBEchoAudioFilter.h"

#include "platform/audio/DelayUnit.h"
#include "studio/audio/SBClipEffectMetadata.h"

using platform::audio::DelayUnit;

SBEchoAudioFilter::SBEchoAudioFilter() : AudioFilter(std::make_shared<DelayUnit>()) {
  audioUnit().setParameter(DelayUnit::DelayTime, SBClipEffectMetadata::echoDelayMilliseconds);
  audioUnit().setParameter(DelayUnit::Decay, 0);
  audioUnit().setParameter(DelayUnit::DelayMix, SBClipEffectMetadata::echoMixPercent);
}

void SBEchoAudioFilter::setDecay(double decay) {
  // Only a decay of exactly 0 bypasses. The decay is written in that case too, so the unit does
  // not keep the earlier one.
  setBypassed(decay == 0);
  audioUnit().setParameter(DelayUnit::Decay, decay);
}
