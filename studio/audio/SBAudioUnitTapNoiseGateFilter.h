#pragma once

#include "studio/audio/SBAudioUnitTapDynamicProcessorFilter.h"

// The noise gate: a dynamics processor used for its expander; off while the
// expansion threshold is at -100 dB or lower.
class SBAudioUnitTapNoiseGateFilter : public SBAudioUnitTapDynamicProcessorFilter {
 public:
  SBAudioUnitTapNoiseGateFilter() { loadInitialValues(); }

  void loadInitialValues() { setSettings(SBDynamicsSettings::noiseGateInitial()); }

  bool skip() const override { return settings().gateIsOff(); }
};
