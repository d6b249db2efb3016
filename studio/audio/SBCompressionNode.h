#pragma once

#include "studio/audio/SBDynamicProcessorNode.h"

// The compressor stage; starts from the live compressor's initial values.
class SBCompressionNode : public SBDynamicProcessorNode {
 public:
  SBCompressionNode() : SBDynamicProcessorNode(SBDynamicsSettings::compressionInitial()) {}
};
