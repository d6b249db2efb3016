#pragma once

#include "studio/audio/SBAudioUnitTapDynamicProcessorFilter.h"

// The compressor: off while its threshold is 20 dB or more and its head room
// 40 dB or more (ratio 1).
class SBAudioUnitTapCompressionFilter : public SBAudioUnitTapDynamicProcessorFilter {
 public:
  SBAudioUnitTapCompressionFilter() { loadInitialValues(); }

  void loadInitialValues() { setSettings(SBDynamicsSettings::compressionInitial()); }

  bool skip() const override { return settings().compressorIsOff(); }
};
