#pragma once

#include "studio/audio/SBAudioUnitTapFilter.h"
#include "studio/audio/SBDynamicsSettings.h"

#include <array>

// A dynamics processor of the chain. Its settings are kept in atomics because
// the skip tests read them on the audio thread while the main thread sets them.
class SBAudioUnitTapDynamicProcessorFilter : public SBAudioUnitTapFilter {
 public:
  SBAudioUnitTapDynamicProcessorFilter();

  SBDynamicsSettings settings() const;
  void setSettings(const SBDynamicsSettings& settings);

  double threshold() const { return values_[0]; }
  double headRoom() const { return values_[1]; }
  double expansionRatio() const { return values_[2]; }
  double expansionThreshold() const { return values_[3]; }
  double attackTime() const { return values_[4]; }
  double releaseTime() const { return values_[5]; }
  double masterGain() const { return values_[6]; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }

  bool skip() const override { return !enabled_; }

 private:
  std::array<std::atomic<double>, SBDynamicsSettings::count> values_{};
  std::atomic<bool> enabled_ = false;
};
