/*
 * Builds the echo on a delay unit: the single stored value drives the decay, while delay time and
 * mix are written at construction.
 */
#include "studio/audio/SBAudioUnitTapEchoFilter.h"

#include "platform/audio/DelayUnit.h"
#include "studio/audio/SBClipEffectMetadata.h"

using platform::audio::DelayUnit;

SBAudioUnitTapEchoFilter::SBAudioUnitTapEchoFilter()
    : SBAudioUnitTapSingleValueFilter(std::make_unique<DelayUnit>(), DelayUnit::Decay) {
  setParameterValue(SBClipEffectMetadata::echoDelayMilliseconds, DelayUnit::DelayTime);
  setParameterValue(SBClipEffectMetadata::echoMixPercent, DelayUnit::DelayMix);
}
