/*
 * Wraps a delay unit as an effect node, with time and mix set once from the shared echo constants
 * so that only the decay changes later. The decay is also kept in a member, from which `echo`
 * answers without asking the unit.
 */
#pragma once

#include "platform/audio/DelayUnit.h"
#include "studio/audio/SBAudioUnitEffectNode.h"
#include "studio/audio/SBClipEffectMetadata.h"

// The echo stage: a 250 ms delay mixed at 25 % with the clip's decay in ms.
class SBEchoNode : public SBAudioUnitEffectNode {
 public:
  SBEchoNode() : SBAudioUnitEffectNode(std::make_shared<platform::audio::DelayUnit>()) {
    setParameter(platform::audio::DelayUnit::DelayTime, SBClipEffectMetadata::echoDelayMilliseconds);
    setParameter(platform::audio::DelayUnit::Decay, 0);
    setParameter(platform::audio::DelayUnit::DelayMix, SBClipEffectMetadata::echoMixPercent);
  }

  double echo() const { return echo_; }
  void setEcho(double decayMilliseconds) {
    echo_ = decayMilliseconds;
    setParameter(platform::audio::DelayUnit::Decay, decayMilliseconds);
  }

 private:
  double echo_ = 0;
};
