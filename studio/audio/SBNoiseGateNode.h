#pragma once

#include "studio/audio/SBDynamicProcessorNode.h"

// The noise gate stage; starts from the live gate's initial values, so a render
// and a live tap given the same dictionary sound the same.
class SBNoiseGateNode : public SBDynamicProcessorNode {
 public:
  SBNoiseGateNode() : SBDynamicProcessorNode(SBDynamicsSettings::noiseGateInitial()) {}
};
