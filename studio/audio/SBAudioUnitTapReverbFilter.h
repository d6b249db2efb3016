#pragma once

#include "studio/audio/SBAudioUnitTapSingleValueFilter.h"

// The reverb, as a wet/dry mix in percent.
class SBAudioUnitTapReverbFilter : public SBAudioUnitTapSingleValueFilter {
 public:
  SBAudioUnitTapReverbFilter();

  double reverb() const { return value(); }
  void setReverb(double percent) { setValue(percent); }

  bool skip() const override { return !(reverb() > 0); }
};
