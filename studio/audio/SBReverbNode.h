/*
 * Wraps a reverb unit as an effect node; the setter stores the mix and forwards it to the unit.
 */
#pragma once

#include "platform/audio/ReverbUnit.h"
#include "studio/audio/SBAudioUnitEffectNode.h"

// The reverb stage: wet/dry mix in percent.
class SBReverbNode : public SBAudioUnitEffectNode {
 public:
  SBReverbNode() : SBAudioUnitEffectNode(std::make_shared<platform::audio::ReverbUnit>()) {}

  double reverb() const { return reverb_; }
  void setReverb(double percent) {
    reverb_ = percent;
    setParameter(platform::audio::ReverbUnit::WetDryMix, percent);
  }

 private:
  // The getter answers from this copy without asking the unit.
  double reverb_ = 0;
};
