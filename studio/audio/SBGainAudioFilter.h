#pragma once

#include "studio/audio/SBAudioFilter.h"

// A level filter on the equaliser's global gain.
class SBGainAudioFilter : public SBAudioFilter {
 public:
  SBGainAudioFilter();

  // 0 to 1: 0.5 is 0 dB; above it value × 48 − 24 dB (+24 dB at 1), below it
  // value × 192 − 96 dB (−96 dB at 0).
  void setGain(double gain);
  // The last value given to `setGain`, not its decibels.
  double gain() const { return gain_; }
  static double decibelsForGain(double gain);

 private:
  double gain_ = 0;
};
