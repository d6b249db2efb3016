#pragma once

#include "studio/audio/SBAudioUnitTapFilter.h"

// Volume and pan, the last stage of every chain. Skipped at volume 1 or more
// with pan 0; the unit never raises the level above unity, so a volume above 1
// sounds the same whether the pan brings the unit in or not.
class SBAudioUnitTapStereoMixer : public SBAudioUnitTapFilter {
 public:
  SBAudioUnitTapStereoMixer();

  double volume() const { return volume_; }
  void setVolume(double volume);
  double pan() const { return pan_; }
  void setPan(double pan);

  bool skip() const override { return volume_ >= 1 && pan_ == 0; }

 private:
  std::atomic<double> volume_ = 0;
  std::atomic<double> pan_ = 0;
};
